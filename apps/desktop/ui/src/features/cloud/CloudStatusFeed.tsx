// Asks for the cloud status of the files a tab lists inside a visible, existing root, whenever
// the tab's entries or the root list change. Folders are not asked about.

import { useEffect, useRef } from "react";
import { containingRoot, LISTING_STATUS_CAP, useProvidersStore, visibleRoots } from "../../providers";
import type { BrowserTab } from "../../model/tab";
import { useBrowserStore } from "../../stores/browserStore";

export function cloudStatusPaths(tab: Pick<BrowserTab, "entries">, roots: Parameters<typeof containingRoot>[1], platform: string): string[] {
  const paths: string[] = [];
  for (const entry of tab.entries) {
    if (paths.length >= LISTING_STATUS_CAP) break;
    if (entry.kind === "file" && !entry.missing && containingRoot(entry.id, roots, platform)) paths.push(entry.id);
  }
  return paths;
}

export function CloudStatusFeed() {
  const tabs = useBrowserStore((state) => state.tabs);
  const platform = useBrowserStore((state) => state.platform);
  const roots = useProvidersStore((state) => state.cloudRoots);
  // The entries each tab was asked about, under the roots of that time: a selection change asks nothing.
  const asked = useRef(new WeakMap<object, unknown>());
  useEffect(() => {
    const known = visibleRoots(roots).filter((root) => root.exists);
    if (!known.length) return;
    for (const tab of tabs) {
      if (asked.current.get(tab.entries) === roots) continue;
      asked.current.set(tab.entries, roots);
      const paths = cloudStatusPaths(tab, known, platform);
      if (paths.length) void useProvidersStore.getState().loadCloudStatuses(paths);
    }
  }, [tabs, roots, platform]);
  return null;
}
