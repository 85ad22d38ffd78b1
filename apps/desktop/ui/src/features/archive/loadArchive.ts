// Filling an archive tab: one folder of the archive per request. The back end cannot cancel a
// listing, so an answer is kept only while the tab still waits for its own request.

import { api } from "../../ipc/api";
import { normalizeError } from "../../ipc/errors";
import type { LocationRef } from "../../ipc/generated/records";
import type { ListingEntry } from "../../model/entry";
import { sortEntries } from "../../model/sortEntries";
import type { ListingPort } from "../../services/listingPort";
import { beginFolderLoad, targetedSelection, type LoadOptions } from "../../services/loadTab";
import { makeRequestId } from "../../services/requestIds";

export async function loadArchiveTab(port: ListingPort, tabId: string, options: LoadOptions): Promise<void> {
  const start = port.tab(tabId);
  if (!start) return;
  const requestId = makeRequestId("archive");
  beginFolderLoad(port, tabId, start, requestId, options, false);
  const current = () => {
    const tab = port.tab(tabId);
    return tab?.requestId === requestId && tab.location.provider === "archive" ? tab : undefined;
  };
  let listing;
  try {
    listing = await api.list_archive_directory({ location: start.location as LocationRef, password: start.archivePassword });
  } catch (error) {
    if (current()) port.writeListing(tabId, { loading: false, requestId: null, error: normalizeError(error) });
    return;
  }
  const tab = current();
  if (!tab) return;
  const foldersFirst = port.settings()?.views?.keepFoldersOnTop ?? true;
  const entries = sortEntries(listing.entries as ListingEntry[], tab.sortKey, tab.sortDir, foldersFirst);
  port.writeListing(tabId, {
    entries,
    loading: false,
    requestId: null,
    error: null,
    selectAfterLoad: null,
    lastLoadedAt: Date.now(),
    archiveFormat: listing.formatLabel,
    archiveEncrypted: listing.encrypted,
    archiveWarnings: listing.warnings,
    archiveRarAdapter: listing.rarAdapter,
    ...targetedSelection(entries, tab, options, port.platform()),
  });
}
