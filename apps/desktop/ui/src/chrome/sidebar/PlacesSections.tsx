// Quick Access (Home, Recents), Locations (the standard folders and the drive roots), the Trash
// and the bookmarks: the sidebar's places that come from the bootstrap and the settings.

import { localLocation, type Location } from "../../model/locations";
import { pathsEqual } from "../../model/paths";
import type { BookmarkDefinition } from "../../ipc/generated/records";
import { translate } from "../../i18n/translate";
import { useBrowserStore } from "../../stores/browserStore";
import { useSettingsStore } from "../../stores/settingsStore";
import { ContextMenu } from "../../ui/Menu";
import { addBookmark, removeBookmark } from "../../features/session";
import { openPlace, useActiveTab } from "../../views/navigation";
import { homeLocation, recentsLocation, standardFolders, trashLocation } from "../places";
import { sidebarFolderMarks, TRASH_MARKS } from "../../features/dnd";
import { ComputerItem, ProviderRows } from "./ProviderGroups";
import { CountBadge, DriveRows, SidebarFolderTree, SidebarItem } from "../../features/sidebar";

function useIsCurrent() {
  const tab = useActiveTab();
  const platform = useBrowserStore((state) => state.platform);
  return (location: Location) => {
    if (!tab || tab.location.provider !== location.provider) return false;
    return location.provider === "local" ? pathsEqual(tab.location.path, location.path, platform) : tab.location.path === location.path;
  };
}

/** A middle click on a folder opens it in a new tab and keeps the current one. */
const openInNewTabOnMiddle = (location: Location) => (event: React.MouseEvent) => {
  if (event.button === 1 && location.provider === "local") useBrowserStore.getState().createTab(location);
};

export function QuickAccessSection() {
  const sidebar = useSettingsStore((state) => state.settings?.sidebar);
  const recents = useBrowserStore((state) => state.recents);
  const isCurrent = useIsCurrent();
  const recentFiles = recents.filter((item) => item.kind !== "folder").length;
  return (
    <>
      {sidebar?.showHome !== false && (
        <SidebarItem icon="home" label={translate("sidebar.home")} current={isCurrent(homeLocation())} onClick={() => openPlace(homeLocation(), true)} />
      )}
      {sidebar?.showRecents !== false && (
        <SidebarItem
          icon="clock"
          label={translate("sidebar.recents")}
          current={isCurrent(recentsLocation())}
          badge={recentFiles > 0 ? <CountBadge count={recentFiles} /> : undefined}
          onClick={() => openPlace(recentsLocation(), true)}
        />
      )}
    </>
  );
}

export function LocationsSection() {
  const standard = useBrowserStore((state) => state.standardLocations);
  const tree = useSettingsStore((state) => state.settings?.sidebar?.navigationTree === true);
  const showDrives = useSettingsStore((state) => state.settings?.sidebar?.showDrives !== false);
  const isCurrent = useIsCurrent();
  return (
    <>
      {standardFolders(standard).map((folder) => {
        const location = localLocation(folder.path);
        return (
          <SidebarItem
            key={folder.id}
            icon={folder.icon}
            label={folder.label}
            title={folder.path}
            {...sidebarFolderMarks(folder.path, folder.label)}
            current={isCurrent(location)}
            onClick={() => openPlace(location, true)}
            onAuxClick={openInNewTabOnMiddle(location)}
          />
        );
      })}
      <ComputerItem />
      {tree ? <SidebarFolderTree /> : showDrives && <DriveRows />}
      <ProviderRows />
    </>
  );
}

export function TrashSection() {
  const isCurrent = useIsCurrent();
  return (
    <SidebarItem
      icon="trash"
      label={translate("sidebar.trash")}
      {...TRASH_MARKS}
      data-drop-label={translate("sidebar.trash")}
      current={isCurrent(trashLocation())}
      onClick={() => openPlace(trashLocation(), false)}
    />
  );
}

const NO_BOOKMARKS: BookmarkDefinition[] = [];

export function BookmarksSection() {
  const bookmarks = useSettingsStore((state) => state.settings?.extras?.bookmarks ?? NO_BOOKMARKS);
  const tab = useActiveTab();
  const isCurrent = useIsCurrent();
  return (
    <>
      {!bookmarks.length && <p className="px-2 py-1 text-sm text-tertiary">{translate("phase14.bookmarks.empty")}</p>}
      {bookmarks.map((mark) => (
        <ContextMenu.Root key={mark.id}>
          <ContextMenu.Trigger asChild>
            <SidebarItem
              icon="star"
              label={mark.name}
              title={`${mark.name} — ${mark.location.path || mark.location.display}`}
              current={isCurrent(mark.location)}
              onClick={() => openPlace(mark.location, false)}
            />
          </ContextMenu.Trigger>
          <ContextMenu.Content>
            <ContextMenu.Item icon="plus" label={translate("browser.menu.openInNewTab")} onSelect={() => useBrowserStore.getState().createTab(mark.location)} />
            <ContextMenu.Separator />
            <ContextMenu.Item icon="close" label={translate("phase14.bookmarks.remove")} onSelect={() => void removeBookmark(mark.id)} />
          </ContextMenu.Content>
        </ContextMenu.Root>
      ))}
      <SidebarItem
        icon="plus"
        label={translate("phase14.bookmarks.addCurrent")}
        disabled={!tab}
        className="text-secondary"
        onClick={() => tab && void addBookmark(tab)}
      />
    </>
  );
}
