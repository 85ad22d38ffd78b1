// Opening a place from the window's bars: the active tab goes there, or a new tab is made when
// the window has none.

import { localLocation, type Location } from "../model/locations";
import { useBrowserStore } from "../stores/browserStore";

export function openPlace(location: Location, recordRecent: boolean): void {
  const store = useBrowserStore.getState();
  if (store.activeTabId) void store.navigate(store.activeTabId, location, { recordRecent });
  else store.createTab(location);
}

export const openFolder = (path: string) => openPlace(localLocation(path), true);

export function useActiveTab() {
  return useBrowserStore((state) => state.tabs.find((tab) => tab.id === state.activeTabId));
}
