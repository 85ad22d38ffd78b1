// Location bookmarks kept in the settings: adding the active tab's place and removing one.

import type { BrowserTab } from "../../model/tab";
import type { LocationRef } from "../../ipc/generated/records";
import { useSettingsStore } from "../../stores/settingsStore";

export function addBookmark(tab: BrowserTab, nowMs: number = Date.now()): Promise<boolean> {
  const { location } = tab;
  const name = tab.title || location.display || location.path;
  // The page's own "tag" places are not LocationRef providers and are stored as they are.
  const copy = { ...location } as LocationRef;
  return useSettingsStore.getState().mutate((draft) => {
    draft.extras.bookmarks = [...draft.extras.bookmarks, { id: `bm-${nowMs}`, name, location: copy }];
  });
}

export function removeBookmark(id: string): Promise<boolean> {
  return useSettingsStore.getState().mutate((draft) => {
    draft.extras.bookmarks = draft.extras.bookmarks.filter((mark) => mark.id !== id);
  });
}
