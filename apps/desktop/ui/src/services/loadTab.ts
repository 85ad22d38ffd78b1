// Filling a tab's listing: a local folder streams in batches of 256 that are kept sorted while
// the list is small enough; every step checks that the tab still waits for its own request.

import { prepareFormats } from "../i18n/format";
import { translate } from "../i18n/translate";
import { api } from "../ipc/api";
import { listDirectoryStream } from "../ipc/listing";
import { normalizeError } from "../ipc/errors";
import type { DirectoryBatch } from "../ipc/types";
import { entryCompactor } from "../model/compactEntries";
import type { ListingEntry } from "../model/entry";
import { calculateFolderSizes } from "./folderSizes";
import type { ListingPort, ProviderLoader } from "./listingPort";
import { enrichListingMetadata } from "./metadataEnrichment";
import { loadTaggedTab } from "./taggedItems";
import { tabTitle } from "../model/locations";
import { baseName, pathsEqual } from "../model/paths";
import { makeRequestId } from "./requestIds";
import { EMPTY_SELECTION, keepExisting, type SelectionState } from "../model/selection";
import { sortEntries } from "../model/sortEntries";
import type { BrowserTab } from "../model/tab";
import { defaultViewPrefs, mergeViewPrefs } from "../model/viewPrefs";

const LISTING_BATCH_SIZE = 256;
/** Above this many entries, batches that are not final are appended unsorted. */
const RESORT_LIMIT = 5000;
/** After the first rows, arriving batches are shown together at most this often… */
const BATCH_SHOW_INTERVAL_MS = 50;
/** …and above RESORT_LIMIT entries at most this often: each showing passes over the whole list. */
const LARGE_BATCH_SHOW_INTERVAL_MS = 250;

export interface LoadOptions {
  preserveSelection?: boolean;
  loadMemory?: boolean;
  selectAfterLoad?: string;
  selectAfterLoads?: string[];
  recordRecent?: boolean;
  recordSearch?: boolean;
}

/** Cancels what a tab waits for; the cancel's own failures do not matter. */
export function cancelTabLoad(tab: BrowserTab): void {
  if (!tab.requestId) return;
  const provider = tab.location.provider;
  // A search is stopped by its own command; a gallery load cannot be stopped, only outdated.
  if (provider === "search" || provider === "smart-folder") {
    api.cancel_search({ requestId: tab.requestId }).catch(() => undefined);
    return;
  }
  if (provider === "trash" || provider === "gallery" || provider === "archive") return;
  api.cancel_stream({ requestId: tab.requestId }).catch(() => undefined);
}

function sorted(entries: ListingEntry[], tab: BrowserTab, foldersFirst: boolean): ListingEntry[] {
  return sortEntries(entries, tab.sortKey, tab.sortDir, foldersFirst);
}

/** The selection after a load: the targets when given, else the surviving old selection. */
function restoredSelection(entries: ListingEntry[], previous: SelectionState, targets: string[], preserve: boolean, platform: string): SelectionState {
  if (targets.length) {
    const ids = entries
      .filter((entry) => targets.some((target) => pathsEqual(entry.id, target, platform) || pathsEqual(entry.name, target, platform)))
      .map((entry) => entry.id);
    const last = ids[ids.length - 1] ?? null;
    return { selection: ids, anchorId: last, activeId: last };
  }
  if (preserve) return keepExisting(previous, new Set(entries.map((entry) => entry.id)));
  return EMPTY_SELECTION;
}

/** The paths or names a load was asked to select. */
const selectTargets = (options: LoadOptions): string[] =>
  options.selectAfterLoads?.length ? options.selectAfterLoads : options.selectAfterLoad ? [options.selectAfterLoad] : [];

/**
 * The selection after a load of a provider other than a local folder: the targets when some are
 * there; asked-for ones that are all gone leave the surviving selection as it was.
 */
export function targetedSelection(entries: ListingEntry[], previous: SelectionState, options: LoadOptions, platform: string): SelectionState {
  const targets = selectTargets(options);
  const preserve = options.preserveSelection ?? false;
  const chosen = restoredSelection(entries, previous, targets, preserve, platform);
  return chosen.selection.length || !targets.length ? chosen : restoredSelection(entries, previous, [], preserve, platform);
}

/**
 * Loads the tab's folder. `loaders` list the providers listed elsewhere than here (the Trash
 * comes from its feature); tag tabs are listed by this layer's own loader.
 */
/**
 * The first write of a folder or archive load: the new request and its title, and a cleared list
 * unless the selection is kept (then the loading clock keeps running from the earlier load).
 */
export function beginFolderLoad(port: ListingPort, tabId: string, start: BrowserTab, requestId: string, options: LoadOptions, streaming: boolean): void {
  const preserve = options.preserveSelection ?? false;
  port.writeListing(tabId, {
    loading: true,
    streaming,
    error: null,
    requestId,
    folderSizes: {},
    selectAfterLoad: options.selectAfterLoad ?? null,
    title: tabTitle(start.location),
    ...(preserve
      ? { loadingStartedAt: start.loadingStartedAt ?? performance.now() }
      : { entries: [], ...EMPTY_SELECTION, loadingStartedAt: performance.now() }),
  });
}

export async function loadTab(
  port: ListingPort,
  loaders: ReadonlyMap<string, ProviderLoader<LoadOptions>>,
  tabId: string,
  options: LoadOptions,
): Promise<void> {
  const start = port.tab(tabId);
  if (!start) return;
  cancelTabLoad(start);
  const provided = loaders.get(start.location.provider);
  if (provided) return provided(port, tabId, options);
  if (start.location.provider === "tag") {
    await loadTaggedTab(port, tabId, options);
    return;
  }
  if (start.location.provider !== "local") {
    // Hub pages draw themselves; other sources are listed by their own pages.
    port.writeListing(tabId, { entries: [], loading: false, streaming: false, requestId: null, error: null });
    return;
  }
  const preserve = options.preserveSelection ?? false;
  const loadMemory = options.loadMemory ?? !preserve;
  const requestId = makeRequestId("dir");
  const path = start.location.path;
  const current = () => {
    const tab = port.tab(tabId);
    return tab?.requestId === requestId ? tab : undefined;
  };
  beginFolderLoad(port, tabId, start, requestId, options, true);

  // While the view memory and the first batch are awaited.
  setTimeout(prepareFormats, 0);
  if (loadMemory) {
    const stored = await api.get_view_memory({ provider: "local", path }).catch(() => null);
    const tab = current();
    if (!tab) return;
    if (stored) {
      port.writeListing(tabId, { ...mergeViewPrefs(defaultViewPrefs(port.settings()), stored), folderSizes: {}, collapsedGroups: [] });
    }
  }

  const foldersFirst = port.settings()?.views?.keepFoldersOnTop ?? true;
  let accepted = false;
  let shownOnce = false;
  let showTimer: ReturnType<typeof setTimeout> | undefined;
  // Batches are appended in place: a copy per batch made a large folder's load quadratic. The
  // store gets its own copy each time it is shown, at most every BATCH_SHOW_INTERVAL_MS.
  let list: ListingEntry[] = [];
  const compact = entryCompactor();
  // The order the list was last sorted in; once complete it is not sorted again in the same order.
  let sortedBy: Pick<BrowserTab, "sortKey" | "sortDir"> | undefined;
  const show = (final: boolean) => {
    clearTimeout(showTimer);
    showTimer = undefined;
    if (!current()) return;
    shownOnce = true;
    port.writeListing(tabId, { entries: final ? list : list.slice(), streaming: !final, loading: !final });
  };
  const onBatch = (batch: DirectoryBatch) => {
    const tab = current();
    if (batch.requestId !== requestId || !tab) return;
    if (!accepted) list = [];
    // Above the limit batches are appended as they come: the page paces a large folder's stream
    // (a batch waits until the one before it is handled), so work here lengthens all of it.
    for (const entry of batch.entries as ListingEntry[]) list.push(compact(entry));
    accepted = true;
    sortedBy = undefined;
    if (batch.isFinal || list.length <= RESORT_LIMIT) {
      list = sorted(list, tab, foldersFirst);
      sortedBy = { sortKey: tab.sortKey, sortDir: tab.sortDir };
    }
    // Every batch drawn on its own would redraw a large list hundreds of times.
    if (batch.isFinal || !shownOnce) show(batch.isFinal);
    else showTimer ??= setTimeout(() => show(false), list.length > RESORT_LIMIT ? LARGE_BATCH_SHOW_INTERVAL_MS : BATCH_SHOW_INTERVAL_MS);
  };

  let summary;
  try {
    summary = await listDirectoryStream({ requestId, path, batchSize: LISTING_BATCH_SIZE, onBatch });
  } catch (error) {
    clearTimeout(showTimer);
    if (!current()) return;
    const envelope = normalizeError(error);
    port.writeListing(tabId, { loading: false, streaming: false, requestId: null, error: envelope });
    port.reportError(envelope, translate("browser.errors.loadFailed"));
    return;
  }
  clearTimeout(showTimer);
  const tab = current();
  if (!tab) return;
  if (summary.cancelled) {
    port.writeListing(tabId, { loading: false, streaming: false, requestId: null });
    return;
  }
  const inOrder = sortedBy?.sortKey === tab.sortKey && sortedBy.sortDir === tab.sortDir;
  const entries = !accepted ? [] : inOrder ? list : sorted(list, tab, foldersFirst);
  const targets = selectTargets(options);
  port.writeListing(tabId, {
    entries,
    loading: false,
    streaming: false,
    requestId: null,
    error: null,
    selectAfterLoad: null,
    lastLoadedAt: Date.now(),
    ...restoredSelection(entries, tab, targets, preserve, port.platform()),
  });

  void enrichListingMetadata(port, tabId);
  if ((options.recordRecent ?? true) && port.settings()?.recents?.trackRecentFiles !== false) {
    api
      .record_recent({ kind: "folder", path, name: baseName(path) })
      .then((recents) => port.setRecents(recents))
      .catch(() => undefined);
  }
  if (port.tab(tabId)?.calculateAllSizes) void calculateFolderSizes(port, tabId);
}
