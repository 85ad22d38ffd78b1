// What the columns and tree views share about the folders they list beside the tab's own: the
// shown, sorted children of a listing, and the entry source that hands the window's selection
// and commands exactly the rows the view draws.

import { useCallback, useEffect, useRef } from "react";
import type { ListingEntry } from "../../model/entry";
import { shownEntries, sortEntries } from "../../model/sortEntries";
import type { BrowserTab } from "../../model/tab";
import type { SideListing } from "../../model/treeRows";
import { useBrowserStore } from "../../stores/browserStore";
import { useSettingsStore } from "../../stores/settingsStore";

export function useShownChildren(tab: BrowserTab): (entries: ListingEntry[]) => ListingEntry[] {
  const platform = useBrowserStore((state) => state.platform);
  const views = useSettingsStore((state) => state.settings?.views);
  const showHidden = views?.showHidden ?? false;
  const showProtected = views?.showProtectedOsFiles ?? false;
  const foldersFirst = views?.keepFoldersOnTop ?? true;
  return useCallback(
    (entries: ListingEntry[]) => sortEntries(shownEntries(entries, showHidden, showProtected, platform), tab.sortKey, tab.sortDir, foldersFirst),
    [showHidden, showProtected, platform, tab.sortKey, tab.sortDir, foldersFirst],
  );
}

/** Registers the view's rows for the tab; ids resolve in the tab's entries, then in every side listing. */
export function useEntrySource(tabId: string, rows: ListingEntry[], listings: ReadonlyMap<string, SideListing>): void {
  const latest = useRef({ rows, listings });
  useEffect(() => {
    latest.current = { rows, listings };
  });
  useEffect(
    () =>
      useBrowserStore.getState().registerEntrySource(tabId, {
        entries: () => latest.current.rows,
        resolve: (id) => {
          const own = useBrowserStore
            .getState()
            .tab(tabId)
            ?.entries.find((entry) => entry.id === id);
          if (own) return own;
          for (const listing of latest.current.listings.values()) {
            const found = listing.entries.find((entry) => entry.id === id);
            if (found) return found;
          }
          return undefined;
        },
      }),
    [tabId],
  );
}
