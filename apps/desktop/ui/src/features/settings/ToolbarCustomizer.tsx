// Which customisable items the command bar shows, in what order, and whether its buttons show
// text: the controls (shared with the Settings section "Toolbar") and their dialog. Every change
// is written at once; a refused one leaves the stored values showing.

import { translate } from "../../i18n/translate";
import { useSettingsStore } from "../../stores/settingsStore";
import { useUiStore } from "../../stores/uiStore";
import { Button } from "../../ui/Button";
import { Dialog } from "../../ui/Dialog";
import { IconButton } from "../../ui/IconButton";
import { Select } from "../../ui/Select";
import { hiddenItems, movedItems, parseToolbarItems, toggledItems, toolbarLabels, TOOLBAR_ITEM_IDS, type ToolbarItemId } from "../../model/toolbarItems";

const itemName = (id: ToolbarItemId) => translate(`settings.toolbar.items.${id}`);

function ItemRow({
  id,
  shown,
  index,
  count,
  onToggle,
  onMove,
}: {
  id: ToolbarItemId;
  shown: boolean;
  index: number;
  count: number;
  onToggle: () => void;
  onMove?: (step: -1 | 1) => void;
}) {
  const name = itemName(id);
  return (
    <li className="flex h-(--row-height) items-center gap-2 rounded-sm px-1 hover:bg-hover">
      <input type="checkbox" checked={shown} aria-label={translate("toolbar.toggleItem", { name })} onChange={onToggle} className="size-4 accent-(--accent)" />
      <span className="min-w-0 flex-1 truncate text-md">{name}</span>
      {shown && onMove ? (
        <>
          <IconButton icon="arrowUp" size="sm" label={translate("toolbar.moveUp", { name })} disabled={index === 0} onClick={() => onMove(-1)} />
          <IconButton icon="arrowDown" size="sm" label={translate("toolbar.moveDown", { name })} disabled={index === count - 1} onClick={() => onMove(1)} />
        </>
      ) : (
        <span className="text-xs text-tertiary">{translate("toolbar.hidden")}</span>
      )}
    </li>
  );
}

export function ToolbarControls() {
  const listed = useSettingsStore((state) => state.settings?.shell?.toolbarItems);
  const labelSetting = useSettingsStore((state) => state.settings?.appearance?.toolbarLabels);
  const mutate = useSettingsStore((state) => state.mutate);
  const items = parseToolbarItems(listed);
  const hidden = hiddenItems(items);
  const store = (next: ToolbarItemId[]) => void mutate((draft) => void (draft.shell.toolbarItems = next));
  const heading = "text-xs font-semibold tracking-wide text-tertiary uppercase";
  return (
    <div className="flex flex-col gap-4">
      <Select
        label={translate("settings.appearance.toolbarLabels")}
        value={toolbarLabels(labelSetting)}
        options={[
          { value: "auto", label: translate("settings.appearance.toolbarLabelsAuto") },
          { value: "always", label: translate("settings.appearance.toolbarLabelsAlways") },
          { value: "never", label: translate("settings.appearance.toolbarLabelsNever") },
        ]}
        onValueChange={(value) => void mutate((draft) => void (draft.appearance.toolbarLabels = value))}
      />
      <p className="text-sm text-secondary">{translate("toolbar.hint")}</p>
      <section className="flex flex-col gap-1">
        <h3 className={heading}>{translate("toolbar.visibleHeading")}</h3>
        {items.length ? (
          <ul className="flex flex-col">
            {items.map((id, index) => (
              <ItemRow
                key={id}
                id={id}
                shown
                index={index}
                count={items.length}
                onToggle={() => store(toggledItems(items, id))}
                onMove={(step) => store(movedItems(items, index, step))}
              />
            ))}
          </ul>
        ) : (
          <p className="text-sm text-tertiary">{translate("toolbar.noneVisible")}</p>
        )}
      </section>
      {hidden.length > 0 && (
        <section className="flex flex-col gap-1">
          <h3 className={heading}>{translate("toolbar.hiddenHeading")}</h3>
          <ul className="flex flex-col">
            {hidden.map((id, index) => (
              <ItemRow key={id} id={id} shown={false} index={index} count={hidden.length} onToggle={() => store(toggledItems(items, id))} />
            ))}
          </ul>
        </section>
      )}
      <div>
        <Button
          onClick={() =>
            void mutate((draft) => {
              draft.shell.toolbarItems = [...TOOLBAR_ITEM_IDS];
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

export function ToolbarCustomizer() {
  const open = useUiStore((state) => state.toolbarCustomizeOpen);
  const close = useUiStore((state) => state.closeToolbarCustomize);
  return (
    <Dialog
      open={open}
      onOpenChange={(next) => !next && close()}
      title={translate("toolbar.dialogTitle")}
      description={translate("toolbar.dialogDescription")}
      footer={<Button onClick={close}>{translate("common.close")}</Button>}
    >
      <ToolbarControls />
    </Dialog>
  );
}
