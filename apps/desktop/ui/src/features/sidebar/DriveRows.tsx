// The sidebar's drive list: the drives of the providers store, each with its shell icon, its
// capacity and its menu; a mounted drive opens its mount point and takes drops, an unmounted
// one opens its properties. Before the store knows any drive, the start-up roots stand in.

import type { DriveInfo } from "../../ipc/generated/records";
import { translate } from "../../i18n/translate";
import { localLocation } from "../../model/locations";
import { pathsEqual } from "../../model/paths";
import { useProvidersStore } from "../../providers";
import { useBrowserStore } from "../../stores/browserStore";
import { useUiStore } from "../../stores/uiStore";
import { ContextMenu } from "../../ui/Menu";
import { ShellIcon } from "../../views/ItemIcon";
import { openFolder, openPlace, useActiveTab } from "../../views/navigation";
import { sidebarFolderMarks } from "../dnd";
import { OpenInSubmenus } from "../open-in";
import { CapacityBar, canOpen, capacityOf, driveIcon } from "../this-pc";
import { driveMenu, type DriveMenuEntry } from "./driveMenu";
import { SidebarItem } from "./SidebarItem";

const openInNewTab = (path: string) => void useBrowserStore.getState().createTab(localLocation(path), { activate: true });

function MenuEntry({ entry, drive }: { entry: DriveMenuEntry; drive: DriveInfo }) {
  const providers = useProvidersStore.getState;
  switch (entry.type) {
    case "separator":
      return <ContextMenu.Separator />;
    case "openIn":
      return <OpenInSubmenus terminalPath={entry.path} editorPaths={entry.path === null ? [] : [entry.path]} />;
    case "action":
      return <ContextMenu.Item label={translate(entry.label)} onSelect={() => void providers().driveAction(drive, entry.id)} />;
    case "item": {
      const run = {
        open: () => openFolder(drive.mountPoint),
        openInNewTab: () => openInNewTab(drive.mountPoint),
        properties: () => useUiStore.getState().openDriveProperties(drive.id),
        refresh: () => void providers().refreshDrives(),
      }[entry.id];
      const icon = ({ open: "folderOpen", openInNewTab: "plus", properties: "info", refresh: "refresh" } as const)[entry.id];
      return <ContextMenu.Item icon={icon} label={translate(entry.label)} disabled={!entry.enabled} onSelect={run} />;
    }
  }
}

function DriveRow({ drive, current }: { drive: DriveInfo; current: boolean }) {
  const usable = canOpen(drive);
  const { total, free, used } = capacityOf(drive);
  const title = drive.detail ? `${drive.label} — ${drive.detail}` : drive.label;
  // An unmounted drive without a known size may need the user's attention: its properties say why.
  const warning = !usable && total === 0;
  return (
    <ContextMenu.Root>
      <ContextMenu.Trigger asChild>
        <SidebarItem
          icon={driveIcon(drive)}
          leading={<ShellIcon path={usable ? drive.mountPoint : null} glyph={driveIcon(drive)} className={current ? "text-accent" : "text-secondary"} />}
          label={drive.label}
          title={title}
          data-testid="sidebar-drive"
          data-drive-id={drive.id}
          {...(usable ? sidebarFolderMarks(drive.mountPoint, drive.label) : {})}
          current={current}
          badge={
            <>
              {total > 0 && (
                <span className="w-8 shrink-0" data-used={used} data-free={free}>
                  <CapacityBar drive={drive} />
                </span>
              )}
              {warning && <span aria-hidden className="size-1.5 shrink-0 rounded-full bg-warning" data-testid="drive-warning" />}
            </>
          }
          onClick={() => (usable ? openFolder(drive.mountPoint) : useUiStore.getState().openDriveProperties(drive.id))}
          onAuxClick={(event) => event.button === 1 && usable && openInNewTab(drive.mountPoint)}
        />
      </ContextMenu.Trigger>
      <ContextMenu.Content data-testid="drive-menu">
        {driveMenu(drive).map((entry, index) => (
          <MenuEntry key={index} entry={entry} drive={drive} />
        ))}
      </ContextMenu.Content>
    </ContextMenu.Root>
  );
}

export function DriveRows() {
  const drives = useProvidersStore((state) => state.drives);
  const roots = useBrowserStore((state) => state.roots);
  const platform = useBrowserStore((state) => state.platform);
  const tab = useActiveTab();
  const currentPath = tab?.location.provider === "local" ? tab.location.path : null;
  const isCurrent = (path: string) => currentPath !== null && path !== "" && pathsEqual(currentPath, path, platform);
  if (drives.length) return drives.map((drive) => <DriveRow key={drive.id} drive={drive} current={canOpen(drive) && isCurrent(drive.mountPoint)} />);
  return roots.map((root) => (
    <SidebarItem
      key={root.path}
      icon="drive"
      leading={<ShellIcon path={root.path} glyph="drive" className="text-secondary" />}
      label={root.label}
      title={root.detail ? `${root.label} — ${root.detail}` : root.path}
      {...sidebarFolderMarks(root.path, root.label)}
      current={isCurrent(root.path)}
      onClick={() => openPlace(localLocation(root.path), true)}
      onAuxClick={(event) => event.button === 1 && openInNewTab(root.path)}
    />
  ));
}
