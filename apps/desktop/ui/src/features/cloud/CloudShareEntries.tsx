// The cloud part of the Share menus: under the heading "Cloud provider", the selection's
// share-type provider actions, loaded when the menu shows them.

import { translate } from "../../i18n/translate";
import type { CloudAction } from "../../ipc/generated/records";
import { ContextMenu, DropdownMenu } from "../../ui/Menu";
import { invokeCloudAction, isShareAction, useCloudActions } from "./cloudActions";
import { useAnyTouchesCloud } from "./touchesCloud";

interface CloudShareEntriesProps {
  paths: readonly string[];
  menu: "context" | "dropdown";
  /** Whether the entries show; without it, when any of the paths touches the cloud. */
  shown?: boolean;
}

// The command bar's menu cannot run an action that names nothing to run.
const runnable = (action: CloudAction) => Boolean(action.detail || action.target || action.commandId !== undefined);

export function CloudShareEntries({ paths, menu, shown }: CloudShareEntriesProps) {
  const Menu = menu === "context" ? ContextMenu : DropdownMenu;
  const touched = useAnyTouchesCloud(paths);
  const visible = paths.length > 0 && (shown ?? touched);
  const { actions, loading, reload } = useCloudActions(paths, visible);
  if (!visible) return null;
  const shares = actions.filter(isShareAction);
  const run = (action: CloudAction) =>
    void invokeCloudAction(paths, action).then((ran) => {
      if (ran && menu === "context") reload();
    });
  let body;
  if (loading && !actions.length) body = <Menu.Label>{translate("common.loading")}</Menu.Label>;
  else if (!shares.length) {
    body = (
      <Menu.Item
        disabled
        className="h-auto min-h-(--control-height-sm) py-1"
        label={<span className="block whitespace-normal">{translate("share.cloudUnavailable")}</span>}
      />
    );
  } else {
    body = shares.map((action) => (
      <div key={action.id} title={action.detail || action.label}>
        <Menu.Item icon="cloud" label={action.label} disabled={menu === "dropdown" && !runnable(action)} onSelect={() => run(action)} />
      </div>
    ));
  }
  return (
    <>
      <Menu.Separator />
      <Menu.Label>{translate("share.cloudHeading")}</Menu.Label>
      {body}
    </>
  );
}
