// The Network page: the discovered computers and shares with their expansion, the mapped
// network drives and the recent servers.

import { useEffect, useState } from "react";
import type { NetworkDiscoveryResult, NetworkResource } from "../../ipc/generated/records";
import { translate } from "../../i18n/translate";
import { localLocation } from "../../model/locations";
import { useProvidersStore } from "../../providers";
import { usePlatformStore } from "../../stores/platformStore";
import { useUiStore } from "../../stores/uiStore";
import { Button } from "../../ui/Button";
import { Callout } from "../../ui/Callout";
import { EmptyState, Spinner } from "../../ui/Feedback";
import { Icon } from "../../ui/Icon";
import { IconButton } from "../../ui/IconButton";
import { PageSection } from "../../ui/Section";
import { openPlace } from "../../views/navigation";
import { DIALOG_CODES_PAGE, openNetworkPath } from "./openNetworkPath";
import { clearRecentServers, RecentServersList } from "./RecentServersList";

function useNetworkPageStart(discovery: boolean | undefined) {
  useEffect(() => {
    const store = useProvidersStore.getState();
    void store.initialize();
    void store.loadRecentServers();
    if (discovery !== false) void store.discoverNetwork();
  }, [discovery]);
}

function ConnectButtons() {
  const capabilities = usePlatformStore((state) => state.capabilities);
  const open = useUiStore((state) => state.openNetworkDialog);
  return (
    <>
      {capabilities?.supportsConnectToServer && <Button onClick={() => open("connect")}>{translate("network.connectToServer")}</Button>}
      {capabilities?.supportsMapNetworkDrive && <Button onClick={() => open("map")}>{translate("network.mapDrive")}</Button>}
    </>
  );
}

interface RowProps {
  resource: NetworkResource;
  opening: string | null;
  onOpen: (path: string) => void;
}

function ShareRow({ resource, opening, onOpen }: RowProps) {
  const busy = opening === resource.path;
  return (
    <li className="flex items-center gap-2 px-3 py-1.5">
      <button
        type="button"
        className="flex min-w-0 flex-1 items-center gap-2 rounded-md p-1 text-left hover:bg-hover"
        onClick={() => onOpen(resource.path)}
        onDoubleClick={() => onOpen(resource.path)}
      >
        <Icon name="folder" className="text-secondary" />
        <span className="flex min-w-0 flex-col">
          <span className="truncate text-primary">{resource.name}</span>
          <span className="truncate text-sm text-tertiary">{resource.comment ? `${resource.path} · ${resource.comment}` : resource.path}</span>
        </span>
        {busy && <Spinner />}
      </button>
      <Button size="sm" disabled={busy} onClick={() => onOpen(resource.path)}>
        {translate("network.connect")}
      </Button>
    </li>
  );
}

function ServerShares({ resource, opening, onOpen }: RowProps) {
  const result = useProvidersStore((state) => state.serverDiscoveries[resource.path]);
  const loading = useProvidersStore((state) => state.serverLoading[resource.path] === true);
  let body;
  if (loading) body = <p className="px-3 py-1.5 text-sm text-tertiary">{translate("network.discovering")}</p>;
  else if (result && !result.available) body = <p className="px-3 py-1.5 text-sm text-tertiary">{result.message || translate("network.unavailable")}</p>;
  else if (result && !result.resources.length)
    body = <p className="px-3 py-1.5 text-sm text-tertiary">{translate("network.noShares", { name: resource.name })}</p>;
  else
    body = (
      <ul>
        {(result?.resources ?? []).map((share) => (
          <ShareRow key={share.id} resource={share} opening={opening} onOpen={onOpen} />
        ))}
      </ul>
    );
  return (
    <div role="group" aria-label={translate("network.sharesOf", { name: resource.name })} className="ml-8 border-l border-border-subtle">
      {body}
    </div>
  );
}

function ServerRow({ resource, opening, onOpen, expanded, onToggle }: RowProps & { expanded: boolean; onToggle: () => void }) {
  return (
    <li className="flex flex-col">
      <div className="flex items-center gap-2 px-3 py-1.5">
        <IconButton
          size="sm"
          icon={expanded ? "chevronDown" : "chevronRight"}
          label={translate(expanded ? "network.collapseServer" : "network.expandServer", { name: resource.name })}
          onClick={onToggle}
        />
        <button type="button" className="flex min-w-0 flex-1 items-center gap-2 rounded-md p-1 text-left hover:bg-hover" onClick={onToggle}>
          <Icon name="computer" className="text-secondary" />
          <span className="flex min-w-0 flex-col">
            <span className="truncate text-primary">{resource.name}</span>
            <span className="truncate text-sm text-tertiary">{resource.comment ? `${resource.path} · ${resource.comment}` : resource.path}</span>
          </span>
        </button>
        <Button size="sm" onClick={onToggle}>
          {translate(expanded ? "network.collapse" : "network.expand")}
        </Button>
      </div>
      {expanded && <ServerShares resource={resource} opening={opening} onOpen={onOpen} />}
    </li>
  );
}

function LocationsBody({
  result,
  loading,
  opening,
  onOpen,
}: {
  result: NetworkDiscoveryResult | null;
  loading: boolean;
  opening: string | null;
  onOpen: (path: string) => void;
}) {
  const [expanded, setExpanded] = useState<Record<string, boolean>>({});
  const connect = usePlatformStore((state) => state.capabilities?.supportsConnectToServer === true);
  const openDialog = useUiStore((state) => state.openNetworkDialog);
  const retry = () => void useProvidersStore.getState().discoverNetwork(true);
  if (loading && !result) {
    return (
      <div role="status" className="flex items-center gap-2 text-md text-secondary">
        <Spinner />
        {translate("network.discovering")}
      </div>
    );
  }
  if (result?.source === "cancelled") {
    return (
      <div className="flex items-center gap-3 text-md text-secondary">
        {translate("network.cancelled")}
        <Button size="sm" onClick={retry}>
          {translate("common.retry")}
        </Button>
      </div>
    );
  }
  if (result && !result.available) {
    return (
      <Callout
        tone="warning"
        actions={
          <>
            <Button size="sm" onClick={retry}>
              {translate("common.retry")}
            </Button>
            {connect && (
              <Button size="sm" onClick={() => openDialog("connect")}>
                {translate("network.connectToServer")}
              </Button>
            )}
          </>
        }
      >
        {result.message || translate("network.unavailable")}
      </Callout>
    );
  }
  if (!result?.resources.length) {
    return (
      <EmptyState
        icon="network"
        title={translate("network.noHostsTitle")}
        description={result?.message || translate("network.emptyDiscovery")}
        action={
          <div className="flex gap-2">
            <ConnectButtons />
          </div>
        }
      />
    );
  }
  const toggle = (resource: NetworkResource) => {
    const next = !expanded[resource.id];
    setExpanded((state) => ({ ...state, [resource.id]: next }));
    if (next) void useProvidersStore.getState().discoverServer(resource.path);
  };
  return (
    <ul
      aria-label={translate("network.locationsHeading")}
      className="flex flex-col divide-y divide-border-subtle rounded-lg border border-border-subtle bg-elevated"
    >
      {result.resources.map((resource) =>
        resource.isContainer ? (
          <ServerRow
            key={resource.id}
            resource={resource}
            opening={opening}
            onOpen={onOpen}
            expanded={expanded[resource.id] === true}
            onToggle={() => toggle(resource)}
          />
        ) : (
          <ShareRow key={resource.id} resource={resource} opening={opening} onOpen={onOpen} />
        ),
      )}
    </ul>
  );
}

function MappedDrives() {
  const drives = useProvidersStore((state) => state.drives);
  const mapped = drives.filter((drive) => drive.network);
  if (!mapped.length) return null;
  return (
    <PageSection title={translate("network.mappedDrives")} icon="drive">
      <ul className="flex flex-col divide-y divide-border-subtle rounded-lg border border-border-subtle bg-elevated">
        {mapped.map((drive) => (
          <li key={drive.id} className="flex items-center gap-3 px-3 py-2">
            <div className="flex min-w-0 flex-1 flex-col">
              <span className="truncate font-medium text-primary">{drive.label}</span>
              <span className="truncate text-sm text-tertiary">{drive.device || drive.mountPoint}</span>
            </div>
            <Button size="sm" disabled={!drive.mountPoint} onClick={() => openPlace(localLocation(drive.mountPoint), true)}>
              {translate("browser.menu.open")}
            </Button>
            <Button size="sm" onClick={() => void useProvidersStore.getState().driveAction(drive, "unmount")}>
              {translate("driveProps.disconnect")}
            </Button>
          </li>
        ))}
      </ul>
    </PageSection>
  );
}

export function NetworkPage() {
  const discovery = usePlatformStore((state) => state.capabilities?.supportsNetworkDiscovery);
  const result = useProvidersStore((state) => state.networkDiscovery);
  const loading = useProvidersStore((state) => state.networkLoading);
  const servers = useProvidersStore((state) => state.recentServers);
  const [opening, setOpening] = useState<string | null>(null);
  useNetworkPageStart(discovery);
  const open = async (path: string) => {
    setOpening(path);
    await openNetworkPath(path, DIALOG_CODES_PAGE);
    setOpening(null);
  };
  const store = useProvidersStore.getState;
  return (
    <div className="flex-1 overflow-y-auto" data-region="content" tabIndex={-1} data-testid="network-page">
      <div className="mx-auto flex max-w-[1120px] flex-col gap-6 px-6 py-6">
        <header className="flex flex-wrap items-start gap-4">
          <span className="flex size-10 items-center justify-center rounded-lg bg-accent-soft text-accent">
            <Icon name="network" size={20} />
          </span>
          <div className="flex min-w-0 flex-1 flex-col">
            <span className="text-sm text-tertiary">{translate("network.eyebrow")}</span>
            <h1 className="m-0 text-xl font-semibold text-primary">{translate("network.title")}</h1>
            <p className="text-md text-secondary">{translate("network.subtitle")}</p>
          </div>
          <div className="flex flex-wrap gap-2">
            <ConnectButtons />
            {loading ? (
              <Button onClick={() => store().cancelNetworkDiscovery()}>{translate("common.cancel")}</Button>
            ) : (
              <Button onClick={() => void store().discoverNetwork(true)}>
                <Icon name="refresh" />
                {translate("driveProps.refresh")}
              </Button>
            )}
          </div>
        </header>
        <PageSection
          title={translate("network.locationsHeading")}
          icon="network"
          aside={result && <span className="text-sm text-tertiary">{translate("network.source", { source: result.source })}</span>}
        >
          <LocationsBody result={result} loading={loading} opening={opening} onOpen={(path) => void open(path)} />
        </PageSection>
        <MappedDrives />
        <PageSection
          title={translate("network.recentServers")}
          icon="clock"
          aside={
            servers.length > 0 && (
              <Button size="sm" variant="ghost" onClick={() => void clearRecentServers().then(() => store().loadRecentServers())}>
                {translate("browser.clearAll")}
              </Button>
            )
          }
        >
          <RecentServersList emptyText={translate("network.noRecentServers")} onOpen={(uri) => void open(uri)} opening={opening} />
        </PageSection>
      </div>
    </div>
  );
}
