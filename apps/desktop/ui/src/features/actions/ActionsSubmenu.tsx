// The "Actions" submenu of the item context menu and the command bar: the built-ins, then the
// user's actions. Opening it loads the listing once.

import { useEffect } from "react";
import { translate } from "../../i18n/translate";
import { ContextMenu, DropdownMenu } from "../../ui/Menu";
import { useActionsStore } from "./actionsStore";

interface ActionsSubmenuProps {
  paths: readonly string[];
  /** The menu kind it sits in. */
  menu: "context" | "dropdown";
  /** Whether the selection can be acted on; the user's actions are disabled without it. */
  usable?: boolean;
}

function Entries({ paths, menu, usable = true }: ActionsSubmenuProps) {
  const catalog = useActionsStore((state) => state.catalog);
  const run = (id: string) => void useActionsStore.getState().requestRunAction(id, paths);
  useEffect(() => void useActionsStore.getState().loadCatalog(), []);
  const Menu = menu === "context" ? ContextMenu : DropdownMenu;
  const actions = catalog?.actions ?? [];
  return (
    <>
      <Menu.Label>{translate("actions.builtinHeading")}</Menu.Label>
      {(catalog?.builtins ?? []).map((builtin) => {
        const item = <Menu.Item key={builtin.id} label={builtin.name} disabled={!builtin.available || !usable} onSelect={() => run(builtin.id)} />;
        return builtin.unavailableReason ? (
          <div key={builtin.id} title={builtin.unavailableReason}>
            {item}
          </div>
        ) : (
          item
        );
      })}
      <Menu.Separator />
      <Menu.Label>{translate("actions.customHeading")}</Menu.Label>
      {actions.length === 0 ? (
        <Menu.Item label={translate("actions.none")} disabled />
      ) : (
        actions.map((action) => <Menu.Item key={action.id} label={action.name} disabled={!usable} onSelect={() => run(action.id)} />)
      )}
    </>
  );
}

export function ActionsSubmenu(props: ActionsSubmenuProps) {
  const Menu = props.menu === "context" ? ContextMenu : DropdownMenu;
  return (
    <Menu.Sub>
      <Menu.SubTrigger label={translate("actions.menu")} />
      <Menu.SubContent data-testid="actions-submenu">
        <Entries {...props} />
      </Menu.SubContent>
    </Menu.Sub>
  );
}
