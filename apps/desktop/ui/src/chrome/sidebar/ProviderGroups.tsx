// The Locations section's provider rows: the Computer entry, the cloud folders, the Linux (WSL)
// distributions and the Network entry, each hidden by its sidebar setting or its capability.

import { useEffect } from "react";
import { translate } from "../../i18n/translate";
import { localLocation, type Location } from "../../model/locations";
import { computerLabelKey, pathsEqual } from "../../model/paths";
import { useProvidersStore, visibleRoots } from "../../providers";
import { useBrowserStore } from "../../stores/browserStore";
import { usePlatformStore } from "../../stores/platformStore";
import { useSettingsStore } from "../../stores/settingsStore";
import { useUiStore } from "../../stores/uiStore";
import { Spinner } from "../../ui/Feedback";
import { ContextMenu } from "../../ui/Menu";
import { openCloudSettings, openRoot, openRootInNewTab, providerColour } from "../../features/cloud";
import { sidebarFolderMarks } from "../../features/dnd";
import { networkLocation } from "../../features/network";
import { showsDistro, sidebarTooltip } from "../../features/wsl";
import { openPlace, useActiveTab } from "../../views/navigation";
import { SidebarItem } from "./SidebarItem";

function GroupHeader({ title, aside }: { title: string; aside?: React.ReactNode }) {
  return (
    <div className="mt-1 flex h-6 items-center gap-1 px-2 text-xs font-medium text-tertiary">
      <span className="flex-1">{title}</span>
      {aside}
    </div>
  );
}

export function ComputerItem() {
  const tab = useActiveTab();
  const platform = useBrowserStore((state) => state.platform);
  const label = translate(computerLabelKey(platform));
  const location: Location = { provider: "computer", path: "", display: label };
  return <SidebarItem icon="computer" label={label} current={tab?.location.provider === "computer"} onClick={() => openPlace(location, true)} />;
}

function CloudGroup() {
  const roots = useProvidersStore((state) => state.cloudRoots);
  const tab = useActiveTab();
  const platform = useBrowserStore((state) => state.platform);
  const shown = visibleRoots(roots);
  const currentPath = tab?.location.provider === "local" ? tab.location.path : null;
  return (
    <div role="group" aria-label={translate("sidebar.cloud")} data-testid="sidebar-cloud" className="flex flex-col gap-px">
      <GroupHeader title={translate("sidebar.cloud")} />
      {!shown.length && <SidebarItem icon="cloud" label={translate("sidebar.noCloudRoots")} className="text-secondary" onClick={openCloudSettings} />}
      {shown.map((root) => {
        const missing = !root.exists;
        const title = missing ? `${root.label} — ${translate("cloud.missingFolder")}` : root.detail ? `${root.label} — ${root.detail}` : root.path;
        return (
          <ContextMenu.Root key={root.id}>
            <ContextMenu.Trigger asChild>
              <SidebarItem
                icon="cloud"
                iconColour={providerColour(root.provider, root.icon)}
                label={root.label}
                title={title}
                {...(missing ? {} : sidebarFolderMarks(root.path, root.label))}
                current={!missing && currentPath !== null && pathsEqual(currentPath, root.path, platform)}
                badge={missing ? <span className="text-xs text-warning">{translate("cloud.missingShort")}</span> : undefined}
                onClick={() => (missing ? openCloudSettings() : openRoot(root.path))}
                onAuxClick={(event) => event.button === 1 && !missing && openRootInNewTab(root.path)}
              />
            </ContextMenu.Trigger>
            <ContextMenu.Content>
              <ContextMenu.Item icon="folderOpen" label={translate("browser.menu.open")} disabled={missing} onSelect={() => openRoot(root.path)} />
              <ContextMenu.Item icon="plus" label={translate("browser.menu.openInNewTab")} disabled={missing} onSelect={() => openRootInNewTab(root.path)} />
              <ContextMenu.Item icon="eyeOff" label={translate("cloud.hide")} onSelect={() => void useProvidersStore.getState().hideCloudRoot(root.id, true)} />
              <ContextMenu.Separator />
              <ContextMenu.Item icon="settings" label={translate("cloud.settings")} onSelect={openCloudSettings} />
            </ContextMenu.Content>
          </ContextMenu.Root>
        );
      })}
    </div>
  );
}

const refreshWsl = () => void usePlatformStore.getState().refreshWsl();

function WslGroup() {
  const wsl = usePlatformStore((state) => state.wsl);
  const loading = usePlatformStore((state) => state.wslLoading);
  const tab = useActiveTab();
  const currentPath = tab?.location.provider === "local" ? tab.location.path : null;
  return (
    <div role="group" aria-label={translate("sidebar.wsl")} data-testid="sidebar-wsl" className="flex flex-col gap-px">
      <GroupHeader
        title={translate("sidebar.wsl")}
        aside={
          <button
            type="button"
            title={translate("sidebar.wslRefresh")}
            aria-label={translate("sidebar.wslRefresh")}
            onClick={refreshWsl}
            className="flex items-center gap-1 rounded-sm px-1 hover:text-secondary"
          >
            {loading && <Spinner />}
            {translate("sidebar.wslRefreshShort")}
          </button>
        }
      />
      {loading && !wsl && (
        <div className="flex h-(--row-height) items-center gap-2 px-2 text-md text-secondary">
          <Spinner />
          {translate("sidebar.wslLoading")}
        </div>
      )}
      {!loading && wsl && !wsl.available && (
        <div title={wsl.message} className="flex h-(--row-height) items-center px-2 text-md text-tertiary">
          {translate("sidebar.wslUnavailable")}
        </div>
      )}
      {wsl?.available && !wsl.distros.length && (
        <div title={wsl.message} className="flex h-(--row-height) items-center px-2 text-md text-tertiary">
          {translate("sidebar.wslEmpty")}
        </div>
      )}
      {wsl?.distros.map((distro) => {
        const location = localLocation(distro.windowsPath);
        return (
          <ContextMenu.Root key={distro.name}>
            <ContextMenu.Trigger asChild>
              <SidebarItem
                icon="terminal"
                label={distro.name}
                title={sidebarTooltip(distro)}
                {...sidebarFolderMarks(distro.windowsPath, distro.name)}
                current={currentPath !== null && showsDistro(distro, currentPath)}
                badge={distro.isDefault ? <span className="text-xs text-tertiary">{translate("sidebar.wslDefault")}</span> : undefined}
                onClick={() => openPlace(location, true)}
                onAuxClick={(event) => event.button === 1 && useBrowserStore.getState().createTab(location, { activate: true })}
              />
            </ContextMenu.Trigger>
            <ContextMenu.Content>
              <ContextMenu.Item icon="folderOpen" label={translate("sidebar.wslOpen")} onSelect={() => openPlace(location, true)} />
              <ContextMenu.Item
                icon="plus"
                label={translate("sidebar.wslOpenNewTab")}
                onSelect={() => useBrowserStore.getState().createTab(location, { activate: true })}
              />
              <ContextMenu.Separator />
              <ContextMenu.Item icon="refresh" label={translate("sidebar.wslRefresh")} onSelect={refreshWsl} />
            </ContextMenu.Content>
          </ContextMenu.Root>
        );
      })}
    </div>
  );
}

function NetworkItem() {
  const tab = useActiveTab();
  const capabilities = usePlatformStore((state) => state.capabilities);
  const openDialog = useUiStore((state) => state.openNetworkDialog);
  const open = () => openPlace(networkLocation(translate("network.title")), false);
  return (
    <ContextMenu.Root>
      <ContextMenu.Trigger asChild>
        <SidebarItem icon="network" label={translate("sidebar.network")} current={tab?.location.provider === "network"} onClick={open} />
      </ContextMenu.Trigger>
      <ContextMenu.Content>
        <ContextMenu.Item icon="network" label={translate("network.openHub")} onSelect={open} />
        {capabilities?.supportsConnectToServer && <ContextMenu.Item label={translate("network.connectToServer")} onSelect={() => openDialog("connect")} />}
        {capabilities?.supportsMapNetworkDrive && <ContextMenu.Item label={translate("network.mapDrive")} onSelect={() => openDialog("map")} />}
        <ContextMenu.Item icon="refresh" label={translate("driveProps.refresh")} onSelect={() => void useProvidersStore.getState().discoverNetwork(true)} />
      </ContextMenu.Content>
    </ContextMenu.Root>
  );
}

/** The provider rows, in their order, each shown as its setting and the platform allow. */
export function ProviderRows() {
  const sidebar = useSettingsStore((state) => state.settings?.sidebar);
  const wsl = usePlatformStore((state) => state.capabilities?.supportsWsl === true);
  // The sidebar's first showing fills the window's providers store.
  useEffect(() => void useProvidersStore.getState().initialize(), []);
  return (
    <>
      {sidebar?.showCloud !== false && <CloudGroup />}
      {wsl && sidebar?.showWsl !== false && <WslGroup />}
      {sidebar?.showNetwork !== false && <NetworkItem />}
    </>
  );
}
