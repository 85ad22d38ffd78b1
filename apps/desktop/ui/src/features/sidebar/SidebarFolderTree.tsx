// Locations as a folder tree: the mounted drives of the providers store (the start-up roots
// before it knows any) opening into their folders, the active folder selected and, with
// `sidebar.autoExpandCurrent`, revealed. Reloading the drives reloads the tree's folders.

import { useEffect, useMemo, useRef, useState } from "react";
import { translate } from "../../i18n/translate";
import { localLocation } from "../../model/locations";
import { useProvidersStore } from "../../providers";
import { useBrowserStore } from "../../stores/browserStore";
import { useSettingsStore } from "../../stores/settingsStore";
import { openFolder, useActiveTab } from "../../views/navigation";
import { sidebarFolderMarks, useDragActive } from "../dnd";
import { canOpen } from "../this-pc";
import type { TreeRoot } from "./folderTree";
import { FolderTree } from "./FolderTree";

// The tree scrolls with the sidebar rather than in a box of its own.
const sidebarScroller = () => document.querySelector<HTMLElement>("[data-sidebar-scroll]");

/** Counts the reloads of the drive list after its first answer. */
function useDriveReloads(): number {
  const drives = useProvidersStore((state) => state.drives);
  const [count, setCount] = useState(0);
  const last = useRef(drives);
  useEffect(() => {
    if (drives === last.current) return;
    const answered = last.current.length > 0;
    last.current = drives;
    if (answered) setCount((value) => value + 1);
  }, [drives]);
  return count;
}

export function SidebarFolderTree() {
  const drives = useProvidersStore((state) => state.drives);
  const bootRoots = useBrowserStore((state) => state.roots);
  const platform = useBrowserStore((state) => state.platform);
  const showHidden = useSettingsStore((state) => state.settings?.views?.showHidden === true);
  const autoExpand = useSettingsStore((state) => state.settings?.sidebar?.autoExpandCurrent !== false);
  const tab = useActiveTab();
  const generation = useDriveReloads();
  const dragging = useDragActive();
  const roots = useMemo<TreeRoot[]>(() => {
    const mounted = drives.filter(canOpen);
    if (mounted.length) return mounted.map((drive) => ({ path: drive.mountPoint, label: drive.label, drive }));
    return bootRoots.map((root) => ({ path: root.path, label: root.label }));
  }, [drives, bootRoots]);
  const active = tab?.location.provider === "local" ? tab.location.path : null;
  return (
    <FolderTree
      label={translate("sidebarTree.label")}
      roots={roots}
      platform={platform}
      showHidden={showHidden}
      selectedPath={active}
      revealPath={autoExpand ? active : null}
      generation={generation}
      onOpen={openFolder}
      onOpenInNewTab={(path) => void useBrowserStore.getState().createTab(localLocation(path), { activate: true })}
      rowMarks={sidebarFolderMarks}
      scrollParent={sidebarScroller}
      holdStill={dragging}
    />
  );
}
