// The search state's start in the window: the first loads, the three event subscriptions, and
// the reload of every search, smart-folder and gallery tab whenever indexVersion moves.

import { useEffect } from "react";
import { subscribeEvent } from "../../ipc/events";
import type { IndexProgress } from "../../ipc/generated/records";
import { useBrowserStore } from "../../stores/browserStore";
import { applyIndexProgress, applyIndexUpdated, startSearchState, storeSearchProgress, useSearchStore, type SearchProgressReport } from "./searchStore";
import { reloadCoalescer, VIRTUAL_PROVIDERS } from "./virtualRefresh";

const reloadTab = reloadCoalescer((tabId) =>
  useBrowserStore.getState().loadTab(tabId, { preserveSelection: true, loadMemory: false, recordRecent: false, recordSearch: false }),
);

/** Reloads every tab that shows found items, keeping their selections. */
export function refreshVirtualTabs(): void {
  for (const tab of useBrowserStore.getState().tabs) if (VIRTUAL_PROVIDERS.has(tab.location.provider)) reloadTab(tab.id);
}

export function SearchStart() {
  useEffect(() => {
    void startSearchState();
    const releases = [
      subscribeEvent<IndexProgress>("index-progress", (payload) => applyIndexProgress(payload)),
      subscribeEvent("index-updated", () => applyIndexUpdated()),
      subscribeEvent<SearchProgressReport>("search-progress", (payload) => storeSearchProgress(payload)),
      useSearchStore.subscribe((state, previous) => {
        if (state.indexVersion !== previous.indexVersion && state.indexVersion > 0) refreshVirtualTabs();
      }),
    ];
    return () => releases.forEach((release) => release());
  }, []);
  return null;
}
