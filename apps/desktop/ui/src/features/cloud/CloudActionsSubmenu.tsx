// The item menu's "Cloud provider actions": the selection's actions, loaded again each time the
// submenu opens and after one ran.

import { useState } from "react";
import { translate } from "../../i18n/translate";
import { ContextMenu } from "../../ui/Menu";
import { invokeCloudAction, useCloudActions } from "./cloudActions";

export function CloudActionsSubmenu({ paths }: { paths: string[] }) {
  const [open, setOpen] = useState(false);
  const { actions, loading, error, reload } = useCloudActions(paths, open);
  return (
    <ContextMenu.Sub
      onOpenChange={(next) => {
        setOpen(next);
        if (next) reload();
      }}
    >
      <ContextMenu.SubTrigger icon="cloud" label={translate("cloud.actions.menu")} />
      <ContextMenu.SubContent>
        {loading && !actions.length && <ContextMenu.Label>{translate("common.loading")}</ContextMenu.Label>}
        {!loading && error && <ContextMenu.Item icon="refresh" label={translate("common.retry")} onSelect={reload} />}
        {!loading && !error && !actions.length && <ContextMenu.Label>{translate("cloud.actions.empty")}</ContextMenu.Label>}
        {actions.map((action) => (
          <div key={action.id} title={action.detail || action.label}>
            <ContextMenu.Item label={action.label} onSelect={() => void invokeCloudAction(paths, action).then((ran) => ran && reload())} />
          </div>
        ))}
      </ContextMenu.SubContent>
    </ContextMenu.Sub>
  );
}
