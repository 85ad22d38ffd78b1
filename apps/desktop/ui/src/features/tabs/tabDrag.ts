// What a dragged tab carries between strips and windows, and reading it back.

import type { BrowserTab } from "../../model/tab";
import type { DroppedTab } from "../../stores/browser/browserState";

export const TAB_DRAG_TYPE = "application/x-tervane-tab";

/** The tab's stored history as it is, without a refresh of the current entry's selection. */
export function tabDragPayload(tab: BrowserTab): string {
  return JSON.stringify({ location: tab.location, title: tab.title, history: tab.history, historyIndex: tab.historyIndex });
}

/** The dropped tab, or null for a payload that is unreadable or has no location. */
export function readTabDragPayload(text: string): DroppedTab | null {
  try {
    const value = JSON.parse(text) as Partial<DroppedTab> | null;
    const location = value?.location;
    if (!location || typeof location.provider !== "string" || typeof location.path !== "string") return null;
    return {
      location: { provider: location.provider, path: location.path, display: typeof location.display === "string" ? location.display : location.path },
      title: typeof value.title === "string" ? value.title : undefined,
      history: Array.isArray(value.history) ? value.history : undefined,
      historyIndex: typeof value.historyIndex === "number" ? value.historyIndex : undefined,
    };
  } catch {
    return null;
  }
}
