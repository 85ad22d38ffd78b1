// The command bar's items: which show, in what order, and whether buttons carry labels.

import { translate } from "../../i18n/translate";
import { Button } from "../../ui/Button";
import { MoveButtons, Row, SettingGroup, change, useShownSettings } from "../controls";
import { TOOLBAR_ITEMS, knownInOrder, swapped, type ToolbarItem } from "../orders";
import { ToolbarLabelsSetting } from "./AppearancePage";

const itemName = (item: ToolbarItem) => translate(`settings.toolbar.items.${item}`);

function ItemCheckbox({ item, shown, onToggle }: { item: ToolbarItem; shown: boolean; onToggle: () => void }) {
  return (
    <input
      type="checkbox"
      checked={shown}
      onChange={onToggle}
      aria-label={translate("toolbar.toggleItem", { name: itemName(item) })}
      className="size-4 accent-(--accent)"
    />
  );
}

export function ToolbarPage() {
  const { shell } = useShownSettings();
  const visible = knownInOrder(shell.toolbarItems, TOOLBAR_ITEMS);
  const hidden = TOOLBAR_ITEMS.filter((item) => !visible.includes(item));
  const write = (items: ToolbarItem[]) => change((draft) => void (draft.shell.toolbarItems = items));
  return (
    <div className="flex flex-col gap-5">
      <SettingGroup>
        <ToolbarLabelsSetting />
      </SettingGroup>
      <p className="text-sm text-secondary">{translate("toolbar.hint")}</p>
      <SettingGroup title={translate("toolbar.visibleHeading")}>
        {visible.length === 0 && <Row className="text-sm text-tertiary">{translate("toolbar.noneVisible")}</Row>}
        {visible.map((item, index) => (
          <Row key={item} className="flex items-center gap-3 py-2">
            <ItemCheckbox item={item} shown onToggle={() => write(visible.filter((other) => other !== item))} />
            <span className="flex-1 text-md text-primary">{itemName(item)}</span>
            <MoveButtons
              index={index}
              count={visible.length}
              upLabel={translate("toolbar.moveUp", { name: itemName(item) })}
              downLabel={translate("toolbar.moveDown", { name: itemName(item) })}
              onMove={(direction) => write(swapped(visible, index, direction))}
            />
          </Row>
        ))}
      </SettingGroup>
      {hidden.length > 0 && (
        <SettingGroup title={translate("toolbar.hiddenHeading")}>
          {hidden.map((item) => (
            <Row key={item} className="flex items-center gap-3 py-2">
              <ItemCheckbox item={item} shown={false} onToggle={() => write([...visible, item])} />
              <span className="flex-1 text-md text-secondary">{itemName(item)}</span>
              <span className="text-sm text-tertiary">{translate("toolbar.hidden")}</span>
            </Row>
          ))}
        </SettingGroup>
      )}
      <div>
        <Button
          onClick={() =>
            change((draft) => {
              draft.shell.toolbarItems = [...TOOLBAR_ITEMS];
              draft.appearance.toolbarLabels = "auto";
            })
          }
        >
          {translate("toolbar.reset")}
        </Button>
      </div>
    </div>
  );
}
