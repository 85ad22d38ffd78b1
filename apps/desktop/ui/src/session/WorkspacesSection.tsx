// The Extras settings section's list of workspaces: save the current tabs under a name, open a
// saved group in place of the current tabs, or remove it.

import { useState } from "react";
import { formatNumber } from "../i18n/format";
import { translate } from "../i18n/translate";
import { useBrowserStore } from "../stores/browserStore";
import { useSettingsStore } from "../stores/settingsStore";
import { Button } from "../ui/Button";
import { TextField } from "../ui/TextField";
import { removeWorkspace, saveCurrentWorkspace } from "./workspaces";

export function WorkspacesSection() {
  const workspaces = useSettingsStore((state) => state.settings?.extras?.workspaces ?? []);
  const hasActiveTab = useBrowserStore((state) => state.activeTabId !== null);
  const [name, setName] = useState("");

  const save = async () => {
    if (await saveCurrentWorkspace(name)) setName("");
  };

  return (
    <section className="flex flex-col gap-3" aria-labelledby="workspaces-heading">
      <h3 id="workspaces-heading" className="text-base font-semibold text-primary">
        {translate("phase14.workspaces.heading")}
      </h3>
      {workspaces.length === 0 ? (
        <p className="text-md text-secondary">{translate("phase14.workspaces.empty")}</p>
      ) : (
        <ul className="flex flex-col divide-y divide-border-subtle rounded-md border border-border-subtle bg-elevated">
          {workspaces.map((workspace) => (
            <li key={workspace.id} className="flex items-center gap-3 px-3 py-2" data-testid="workspace-item">
              <div className="min-w-0 flex-1">
                <div className="truncate font-medium text-primary">{workspace.name}</div>
                <div className="text-sm text-secondary">
                  {translate("phase14.workspaces.tabCount", { count: formatNumber(workspace.tabs.length) })}
                </div>
              </div>
              <Button size="sm" variant="primary" onClick={() => useBrowserStore.getState().openWorkspace(workspace)}>
                {translate("common.open")}
              </Button>
              <Button size="sm" variant="ghost" onClick={() => void removeWorkspace(workspace.id)}>
                {translate("common.remove")}
              </Button>
            </li>
          ))}
        </ul>
      )}
      <div className="flex items-end gap-2">
        <div className="flex-1">
          <TextField label={translate("phase14.workspaces.nameLabel")} value={name} onChange={(event) => setName(event.target.value)} />
        </div>
        <Button disabled={!hasActiveTab} onClick={() => void save()}>
          {translate("phase14.workspaces.saveCurrent")}
        </Button>
      </div>
    </section>
  );
}
