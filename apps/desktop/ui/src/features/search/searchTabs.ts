// Moving a tab to a search: the same search reloads, another one replaces a search in the
// tab's history or is added after a folder.

import { useBrowserStore } from "../../stores/browserStore";
import { searchLocation, type SearchSpec } from "./searchSpec";
import { forgetSearchProgress, recordRecentSearch, useSearchStore } from "./searchStore";

export async function updateSearchTab(tabId: string | null, spec: SearchSpec, options: { recordSearch: boolean }): Promise<void> {
  const store = useBrowserStore.getState();
  const location = searchLocation(spec);
  const tab = tabId ? store.tab(tabId) : undefined;
  if (!tab) {
    store.createTab(location);
    return;
  }
  if (tab.location.provider === "search" && tab.location.path === location.path) {
    if (options.recordSearch && spec.q.trim()) recordRecentSearch(spec.q.trim());
    await store.loadTab(tab.id, { preserveSelection: true, loadMemory: false, recordRecent: false, recordSearch: false });
    return;
  }
  await store.navigate(tab.id, location, { replace: tab.location.provider === "search", recordRecent: false, recordSearch: options.recordSearch });
}

/** Stops the tab's search: what was shown stays, marked cancelled. */
export function stopSearch(tabId: string): void {
  const store = useBrowserStore.getState();
  const tab = store.tab(tabId);
  if (!tab?.requestId) return;
  store.stopLoading(tabId);
  forgetSearchProgress(tab.requestId);
  store.patchTab(tabId, { error: null });
  useSearchStore.setState((state) => {
    const current = state.tabs[tabId];
    if (!current?.meta) return state;
    return { tabs: { ...state.tabs, [tabId]: { ...current, meta: { ...current.meta, cancelled: true } } } };
  });
}
