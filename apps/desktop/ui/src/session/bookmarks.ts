// Location bookmarks, kept in the settings' extras list: any location can be kept, not only folders.

import type { BookmarkDefinition, LocationRef } from "../ipc/generated/records";
import type { Location } from "../browser/locations";
import { useBrowserStore } from "../stores/browserStore";
import { useSettingsStore } from "../stores/settingsStore";

export function bookmarkOfLocation(title: string, location: Location, nowMs: number = Date.now()): BookmarkDefinition {
  return { id: `bm-${nowMs}`, name: title || location.display || location.path, location: { ...location } as LocationRef };
}

export async function addCurrentBookmark(): Promise<boolean> {
  const browser = useBrowserStore.getState();
  const tab = browser.tab(browser.activeTabId ?? "");
  if (!tab) return false;
  const bookmark = bookmarkOfLocation(tab.title, tab.location);
  return useSettingsStore.getState().mutate((draft) => {
    draft.extras.bookmarks.push(bookmark);
  });
}

export async function openBookmark(bookmark: BookmarkDefinition): Promise<void> {
  const browser = useBrowserStore.getState();
  const location = bookmark.location as Location;
  if (browser.activeTabId && browser.tab(browser.activeTabId)) {
    await browser.navigate(browser.activeTabId, location, { recordRecent: false });
  } else {
    browser.createTab(location);
  }
}

export function removeBookmark(id: string): Promise<boolean> {
  return useSettingsStore.getState().mutate((draft) => {
    draft.extras.bookmarks = draft.extras.bookmarks.filter((bookmark) => bookmark.id !== id);
  });
}
