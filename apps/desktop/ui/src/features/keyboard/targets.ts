// What a key or a palette command acts on: the active tab's selection, else its active item.

import type { BrowserTab } from "../../model/tab";
import { useBrowserStore } from "../../stores/browserStore";
import type { ActionTarget } from "../../actions/registry";

export function chosenIds(tab: BrowserTab): string[] {
  if (tab.selection.length) return [...tab.selection];
  return tab.activeId ? [tab.activeId] : [];
}

/** The active tab with its chosen items; the folder is the tab's own for local tabs. */
export function activeTarget(): ActionTarget | null {
  const state = useBrowserStore.getState();
  const tab = state.activeTabId ? state.tab(state.activeTabId) : undefined;
  if (!tab) return null;
  const folder = tab.location.provider === "local" ? tab.location.path : undefined;
  return { tabId: tab.id, paths: chosenIds(tab), ...(folder ? { folder } : {}) };
}
