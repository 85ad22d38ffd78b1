// The Computer page: the standard folders, the drives, the network locations, the cloud sync
// folders, Linux environments, Libraries and portable devices, with the header's actions.

import { useCallback, useEffect, useState } from "react";
import { api } from "../../ipc/api";
import type { PortableDevice, WindowsLibrary } from "../../ipc/generated/records";
import { translate } from "../../i18n/translate";
import { translateCount } from "../../i18n/format";
import { useProvidersStore, visibleRoots } from "../../providers";
import { usePlatformStore } from "../../stores/platformStore";
import { useUiStore } from "../../stores/uiStore";
import { Button } from "../../ui/Button";
import { Callout } from "../../ui/Callout";
import { EmptyState, Spinner } from "../../ui/Feedback";
import { Icon, type IconName } from "../../ui/Icon";
import { PageSection } from "../../ui/Section";
import { openFolder, openPlace } from "../../views/navigation";
import { CloudRootCard } from "../cloud";
import { DIALOG_CODES_HUB, networkLocation, openNetworkPath } from "../network";
import { WslComputerSection } from "../wsl";
import { openDeviceInFileManager, openSystemFileManager } from "./deviceActions";
import { DriveCard } from "./DriveCard";
import { onGridKey } from "./gridKeys";

const FOLDER_ICONS: Record<string, IconName> = {
  home: "home",
  desktop: "computer",
  documents: "fileText",
  downloads: "download",
  pictures: "image",
  music: "audio",
  videos: "video",
};

const MAX_NETWORK_RESOURCES = 8;

const openNetworkHub = () => openPlace(networkLocation(translate("network.title")), false);

/** The page's own lists: refilled each time it shows and on Refresh; failures keep the last. */
function usePageLists() {
  const [libraries, setLibraries] = useState<WindowsLibrary[]>([]);
  const [devices, setDevices] = useState<PortableDevice[]>([]);
  const reload = useCallback(
    () => Promise.all([api.list_libraries().then(setLibraries, () => undefined), api.list_portable_devices().then(setDevices, () => undefined)]),
    [],
  );
  return { libraries, devices, reload };
}

function Header({ title, onRefresh, refreshing }: { title: string; onRefresh: () => void; refreshing: boolean }) {
  const capabilities = usePlatformStore((state) => state.capabilities);
  const openDialog = useUiStore((state) => state.openNetworkDialog);
  return (
    <header className="flex flex-wrap items-start gap-4">
      <div className="flex min-w-0 flex-1 flex-col">
        <span className="text-sm text-tertiary">{translate("computer.eyebrow")}</span>
        <h1 className="m-0 text-xl font-semibold text-primary">{title}</h1>
        <p className="text-md text-secondary">{translate("computer.subtitle")}</p>
      </div>
      <div className="flex flex-wrap gap-2">
        {capabilities?.supportsMapNetworkDrive && <Button onClick={() => openDialog("map")}>{translate("network.mapDrive")}</Button>}
        {capabilities?.supportsConnectToServer && <Button onClick={() => openDialog("connect")}>{translate("network.connectToServer")}</Button>}
        <Button onClick={openNetworkHub}>
          <Icon name="network" />
          {translate("computer.openNetwork")}
        </Button>
        <Button disabled={refreshing} onClick={onRefresh}>
          {refreshing ? <Spinner /> : <Icon name="refresh" />}
          {translate("driveProps.refresh")}
        </Button>
      </div>
    </header>
  );
}

function FoldersSection() {
  const folders = useProvidersStore((state) => state.overview?.folders ?? []);
  return (
    <PageSection title={translate("computer.folders")}>
      <div className="grid grid-cols-2 gap-2 sm:grid-cols-4 lg:grid-cols-7" onKeyDown={onGridKey} data-testid="folder-grid">
        {folders.map((folder) => (
          <button
            key={folder.id}
            type="button"
            data-grid-card=""
            title={folder.path}
            onClick={() => openFolder(folder.path)}
            className="flex flex-col items-center gap-1.5 rounded-lg border border-border-subtle bg-elevated px-2 py-3 text-md text-primary hover:bg-hover"
          >
            <Icon name={FOLDER_ICONS[folder.id] ?? "folder"} size={22} className="text-accent" />
            <span className="w-full truncate text-center">{folder.label}</span>
          </button>
        ))}
      </div>
    </PageSection>
  );
}

function DrivesSection() {
  const drives = useProvidersStore((state) => state.drives);
  return (
    <PageSection
      title={translate("computer.drives")}
      icon="drive"
      aside={<span className="text-sm text-tertiary">{translateCount("computer.volumeCount", drives.length)}</span>}
    >
      {drives.length ? (
        <div className="grid grid-cols-1 gap-3 sm:grid-cols-2 lg:grid-cols-3" onKeyDown={onGridKey} data-testid="drive-grid">
          {drives.map((drive) => (
            <DriveCard key={drive.id} drive={drive} />
          ))}
        </div>
      ) : (
        <EmptyState icon="drive" title={translate("computer.noDrives")} description={translate("computer.noDrivesHint")} />
      )}
    </PageSection>
  );
}

function NetworkSection() {
  const result = useProvidersStore((state) => state.networkDiscovery);
  const loading = useProvidersStore((state) => state.networkLoading);
  const cancelled = useProvidersStore((state) => state.networkCancelled);
  const drives = useProvidersStore((state) => state.drives);
  const connect = usePlatformStore((state) => state.capabilities?.supportsConnectToServer === true);
  const openDialog = useUiStore((state) => state.openNetworkDialog);
  const store = useProvidersStore.getState;
  const mapped = drives.filter((drive) => drive.network);
  let body;
  if (loading) {
    body = (
      <div role="status" className="flex items-center gap-2 text-md text-secondary">
        <Spinner />
        {translate("computer.discovering")}
      </div>
    );
  } else if (cancelled) {
    body = (
      <div className="flex items-center gap-3 text-md text-secondary">
        {translate("computer.discoveryCancelled")}
        <Button size="sm" onClick={() => void store().discoverNetwork(true)}>
          {translate("common.retry")}
        </Button>
      </div>
    );
  } else if (result?.resources.length) {
    body = (
      <div className="flex flex-wrap gap-2">
        {result.resources.slice(0, MAX_NETWORK_RESOURCES).map((resource) => (
          <Button
            key={resource.id}
            title={resource.comment || resource.path}
            onClick={() => (resource.isContainer ? openNetworkHub() : void openNetworkPath(resource.path, DIALOG_CODES_HUB))}
          >
            <Icon name={resource.isContainer ? "computer" : "folder"} />
            {resource.name}
          </Button>
        ))}
      </div>
    );
  } else {
    body = (
      <div className="flex flex-wrap items-center gap-3 text-md text-secondary">
        {result?.message || translate("computer.noNetwork")}
        {connect && (
          <Button size="sm" onClick={() => openDialog("connect")}>
            {translate("network.connectToServer")}
          </Button>
        )}
      </div>
    );
  }
  return (
    <PageSection
      title={translate("computer.networkLocations")}
      icon="network"
      aside={
        loading ? (
          <Button size="sm" variant="ghost" onClick={() => store().cancelNetworkDiscovery()}>
            {translate("common.cancel")}
          </Button>
        ) : (
          <Button size="sm" variant="ghost" onClick={() => void store().discoverNetwork(true)}>
            {translate("driveProps.refresh")}
          </Button>
        )
      }
    >
      {body}
      {mapped.length > 0 && (
        <div className="flex flex-col gap-1">
          <h3 className="m-0 text-sm font-semibold text-secondary">{translate("computer.mappedDrives")}</h3>
          {mapped.map((drive) => (
            <div key={drive.id} className="flex items-center gap-3 rounded-md border border-border-subtle bg-elevated px-3 py-1.5">
              <span className="min-w-0 flex-1 truncate text-primary">{drive.label}</span>
              <span className="truncate text-sm text-tertiary">{drive.device || drive.mountPoint}</span>
              <Button size="sm" onClick={() => openFolder(drive.mountPoint)}>
                {translate("browser.menu.open")}
              </Button>
              <Button size="sm" onClick={() => void store().driveAction(drive, "unmount")}>
                {translate("driveProps.disconnect")}
              </Button>
            </div>
          ))}
        </div>
      )}
    </PageSection>
  );
}

function CloudSection() {
  const roots = useProvidersStore((state) => state.cloudRoots);
  const shown = visibleRoots(roots);
  return (
    <PageSection
      title={translate("computer.cloud")}
      icon="cloud"
      aside={
        <Button size="sm" variant="ghost" onClick={() => useUiStore.getState().openSettings("cloud")}>
          {translate("cloud.settings")}
        </Button>
      }
    >
      {shown.length ? (
        <div className="grid grid-cols-1 gap-3 sm:grid-cols-2">
          {shown.map((root) => (
            <CloudRootCard key={root.id} root={root} />
          ))}
        </div>
      ) : (
        <p className="text-md text-tertiary">{translate("computer.noCloudRoots")}</p>
      )}
    </PageSection>
  );
}

function LibrariesSection({ libraries }: { libraries: WindowsLibrary[] }) {
  if (!libraries.length) return null;
  return (
    <PageSection title={translate("computer.libraries")}>
      {libraries.map((library) => (
        <div key={library.id} className="flex flex-wrap items-center gap-2">
          <span className="font-medium text-primary">{library.name}</span>
          {library.paths.map((path) => (
            <Button key={path} size="sm" title={path} onClick={() => openFolder(path)}>
              {path}
            </Button>
          ))}
        </div>
      ))}
    </PageSection>
  );
}

function PortableSection({ devices }: { devices: PortableDevice[] }) {
  return (
    <PageSection title={translate("computer.portable")}>
      {devices.length ? (
        devices.map((device) => (
          <div key={device.id} className="flex items-center gap-3 rounded-md border border-border-subtle bg-elevated px-3 py-2">
            <div className="flex min-w-0 flex-1 flex-col">
              <span className="truncate font-medium text-primary">{device.name}</span>
              <span className="truncate text-sm text-tertiary">{device.detail}</span>
            </div>
            <Button size="sm" onClick={() => void openDeviceInFileManager(device)}>
              {translate("computer.openInFileManager")}
            </Button>
          </div>
        ))
      ) : (
        <div className="flex flex-col gap-1 text-md text-tertiary">
          <p>{translate("computer.portableNoteMtp")}</p>
          <p>{translate("computer.portableNoteGvfs")}</p>
        </div>
      )}
      <div>
        <Button size="sm" onClick={() => void openSystemFileManager()}>
          {translate("computer.openInFileManager")}
        </Button>
      </div>
    </PageSection>
  );
}

/** Refresh of the page, of the command bar's button and of F5: the overview, roots and discovery. */
export function refreshComputerLocation(): void {
  const store = useProvidersStore.getState();
  void store.loadOverview();
  void store.refreshCloudRoots();
  void store.discoverNetwork(true);
}

export function ThisPcPage() {
  const overview = useProvidersStore((state) => state.overview);
  const loading = useProvidersStore((state) => state.overviewLoading);
  const error = useProvidersStore((state) => state.overviewError);
  const discovery = usePlatformStore((state) => state.capabilities?.supportsNetworkDiscovery);
  const wsl = usePlatformStore((state) => state.capabilities?.supportsWsl === true);
  const { libraries, devices, reload } = usePageLists();
  const [refreshing, setRefreshing] = useState(false);

  useEffect(() => {
    const store = useProvidersStore.getState();
    if (!store.initialized) void store.initialize();
    else if (!store.overview && !store.overviewLoading) void store.loadOverview();
    if (discovery !== false) void store.discoverNetwork();
    void reload();
  }, [discovery, reload]);

  const refresh = async () => {
    const store = useProvidersStore.getState();
    setRefreshing(true);
    await Promise.allSettled([
      store.loadOverview(),
      store.refreshCloudRoots(),
      store.refreshDrives(),
      discovery !== false ? store.discoverNetwork(true) : Promise.resolve(),
      wsl ? usePlatformStore.getState().refreshWsl() : Promise.resolve(),
      reload(),
    ]);
    setRefreshing(false);
  };

  if (!overview && (loading || !error)) {
    return (
      <div role="status" aria-live="polite" className="flex flex-1 items-center justify-center gap-2 text-md text-secondary">
        <Spinner />
        {translate("computer.loading")}
      </div>
    );
  }
  if (!overview) {
    return (
      <div className="flex flex-1 items-center justify-center">
        <EmptyState
          icon="warning"
          title={translate("computer.loadFailed")}
          description={error}
          action={<Button onClick={() => void useProvidersStore.getState().loadOverview()}>{translate("common.retry")}</Button>}
        />
      </div>
    );
  }
  return (
    <div className="flex-1 overflow-y-auto" data-region="content" tabIndex={-1} data-testid="computer-page">
      <div className="mx-auto flex max-w-[1120px] flex-col gap-6 px-6 py-6">
        <Header title={overview.title} refreshing={loading || refreshing} onRefresh={() => void refresh()} />
        {error && (
          <Callout
            tone="danger"
            actions={
              <Button size="sm" onClick={() => void useProvidersStore.getState().loadOverview()}>
                {translate("common.retry")}
              </Button>
            }
          >
            {error}
          </Callout>
        )}
        <FoldersSection />
        <DrivesSection />
        <NetworkSection />
        <CloudSection />
        {wsl && <WslComputerSection />}
        <LibrariesSection libraries={libraries} />
        <PortableSection devices={devices} />
      </div>
    </div>
  );
}
