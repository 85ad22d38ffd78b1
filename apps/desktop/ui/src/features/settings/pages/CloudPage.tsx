// Settings > Cloud & Network: the cloud sync folders with their switches, adding a custom
// folder, the iCloud note, the sidebar switches, the recent servers and the credentials note.

import { useEffect, useState, type FormEvent } from "react";
import { api } from "../../../ipc/api";
import { normalizeError } from "../../../ipc/errors";
import type { CloudRoot } from "../../../ipc/generated/records";
import { translate } from "../../../i18n/translate";
import { useProvidersStore } from "../../../providers";
import { usePlatformStore } from "../../../stores/platformStore";
import { Button } from "../../../ui/Button";
import { Callout } from "../../../ui/Callout";
import { Spinner } from "../../../ui/Feedback";
import { Icon } from "../../../ui/Icon";
import { Switch } from "../../../ui/Switch";
import { TextField } from "../../../ui/TextField";
import { CloudProviderIcon } from "../../cloud";
import { clearRecentServers, RecentServersList } from "../../network";
import { KeySwitch, Row, SettingGroup } from "../controls";

const text = (key: string, values?: Record<string, unknown>) => translate(`settings.cloud.${key}`, values);

function Pill({ tone, children }: { tone: "warning" | "neutral"; children: string }) {
  return (
    <span className={tone === "warning" ? "rounded-full bg-warning-soft px-2 text-xs text-warning" : "rounded-full bg-subtle px-2 text-xs text-secondary"}>
      {children}
    </span>
  );
}

function RootRow({ root }: { root: CloudRoot }) {
  const store = useProvidersStore.getState;
  return (
    <Row className="flex items-center gap-3" data-testid="cloud-root-row">
      <CloudProviderIcon provider={root.provider} icon={root.icon} size={18} />
      <div className="flex min-w-0 flex-1 flex-col">
        <span className="flex flex-wrap items-center gap-1.5 text-md font-medium text-primary">
          {root.label}
          {!root.exists && <Pill tone="warning">{translate("cloud.missingFolder")}</Pill>}
          {root.hidden && <Pill tone="neutral">{text("hidden")}</Pill>}
        </span>
        <span className="truncate text-sm text-tertiary">{root.detail ? `${root.path} · ${root.detail}` : root.path}</span>
      </div>
      <Switch aria-label={text("showRoot", { label: root.label })} checked={!root.hidden} onCheckedChange={(on) => void store().hideCloudRoot(root.id, !on)} />
      {root.source === "custom" && (
        <Button size="sm" aria-label={text("removeCustom", { label: root.label })} onClick={() => void store().removeCustomCloudRoot(root.id)}>
          {text("remove")}
        </Button>
      )}
    </Row>
  );
}

function AddCustomRoot() {
  const [path, setPath] = useState("");
  const [label, setLabel] = useState("");
  const [error, setError] = useState<string | null>(null);
  const [adding, setAdding] = useState(false);
  const submit = async (event?: FormEvent) => {
    event?.preventDefault();
    const trimmed = path.trim();
    if (!trimmed) return setError(text("pathRequired"));
    setAdding(true);
    try {
      useProvidersStore.getState().setCloudRoots(await api.add_custom_cloud_root({ path: trimmed, label: label.trim() || null }));
      setPath("");
      setLabel("");
    } catch (failure) {
      setError(normalizeError(failure).message);
    } finally {
      setAdding(false);
    }
  };
  return (
    <SettingGroup title={text("addCustomHeading")} description={text("addCustomHint")}>
      <Row>
        <form className="flex flex-col gap-2" onSubmit={(event) => void submit(event)} data-testid="add-cloud-root">
          <TextField
            label={text("folderPath")}
            placeholder={text("folderPathPlaceholder")}
            value={path}
            disabled={adding}
            error={error ?? undefined}
            onChange={(event) => {
              setPath(event.target.value);
              setError(null);
            }}
          />
          <TextField label={text("labelOptional")} value={label} disabled={adding} onChange={(event) => setLabel(event.target.value)} />
          <div>
            <Button type="submit" variant="primary" disabled={adding || !path.trim()}>
              {adding && <Spinner />}
              {text("add")}
            </Button>
          </div>
        </form>
      </Row>
    </SettingGroup>
  );
}

function CloudRootsGroup() {
  const roots = useProvidersStore((state) => state.cloudRoots);
  return (
    <section className="flex flex-col gap-2">
      <div className="flex items-center gap-2">
        <Icon name="cloud" className="text-tertiary" />
        <h3 className="m-0 flex-1 text-sm font-semibold tracking-wide text-secondary">{text("rootsHeading")}</h3>
        <span className="text-sm text-tertiary">{text("rootsCount", { count: roots.length })}</span>
      </div>
      <p className="text-sm text-tertiary">{text("rootsHint")}</p>
      <div className="flex flex-col divide-y divide-border-subtle rounded-lg border border-border-subtle bg-surface">
        {roots.length ? roots.map((root) => <RootRow key={root.id} root={root} />) : <Row className="text-md text-tertiary">{text("noRoots")}</Row>}
      </div>
    </section>
  );
}

function RecentServersGroup() {
  const servers = useProvidersStore((state) => state.recentServers);
  const [clearing, setClearing] = useState(false);
  const clear = async () => {
    setClearing(true);
    await clearRecentServers();
    setClearing(false);
  };
  return (
    <section className="flex flex-col gap-2">
      <div className="flex items-center gap-2">
        <Icon name="network" className="text-tertiary" />
        <h3 className="m-0 flex-1 text-sm font-semibold tracking-wide text-secondary">{text("recentHeading")}</h3>
        {servers.length > 0 && (
          <Button size="sm" variant="ghost" disabled={clearing} onClick={() => void clear()}>
            {translate("browser.clearAll")}
          </Button>
        )}
      </div>
      <p className="text-sm text-tertiary">{text("recentHint")}</p>
      <RecentServersList emptyText={text("noRecent")} />
    </section>
  );
}

export function CloudPage() {
  const wsl = usePlatformStore((state) => state.capabilities?.supportsWsl === true);
  useEffect(() => {
    const store = useProvidersStore.getState();
    void store.initialize();
    void store.refreshCloudRoots();
    void store.loadRecentServers();
  }, []);
  return (
    <div className="flex flex-col gap-5" data-testid="cloud-settings">
      <CloudRootsGroup />
      <AddCustomRoot />
      <Callout tone="info" title={text("icloudTitle")}>
        {text("icloudNote")}
      </Callout>
      <SettingGroup title={text("sidebarHeading")}>
        <KeySwitch section="sidebar" field="showDrives" label={text("showDrives")} />
        <KeySwitch section="sidebar" field="showNetwork" label={text("showNetwork")} />
        <KeySwitch section="sidebar" field="showCloud" label={text("showCloud")} />
        {wsl && <KeySwitch section="sidebar" field="showWsl" label={text("showWsl")} />}
      </SettingGroup>
      <RecentServersGroup />
      <Callout tone="info" title={text("credentialsTitle")}>
        {text("credentialsNote")}
      </Callout>
      <p className="text-sm text-tertiary">{text("portableNote")}</p>
    </div>
  );
}
