// Filling search and smart-folder tabs from `search_items`: each load has its own request id,
// the previous one is cancelled first (by the tab loader), and an answer for an id the tab no
// longer carries is dropped.

import { translate } from "../../i18n/translate";
import { api } from "../../ipc/api";
import { normalizeError } from "../../ipc/errors";
import type { SearchRequest, SearchResponse } from "../../ipc/generated/records";
import type { SortKey } from "../../model/sortEntries";
import type { BrowserTab, ListingFields } from "../../model/tab";
import { EMPTY_SELECTION, keepExisting } from "../../model/selection";
import { GROUP_KEYS, VIEW_MODES } from "../../model/viewPrefs";
import { SORT_KEYS } from "../../model/sortEntries";
import type { ListingPort } from "../../services/listingPort";
import type { LoadOptions } from "../../services/loadTab";
import { makeRequestId } from "../../services/requestIds";
import { resultEntries } from "./resultEntries";
import { folderRoots, readSpec } from "./searchSpec";
import { forgetSearchProgress, recordRecentSearch, setTabSearch, type SearchMeta } from "./searchStore";

const SEARCH_LIMIT = 5000;

/** The sort the back end knows: "added" and "duration" are not among its keys. */
export const sentSortKey = (key: SortKey): string => (key === "added" ? "modified" : key === "duration" ? "size" : key);

function searchRequest(
  port: ListingPort,
  tab: Pick<BrowserTab, "sortKey" | "sortDir">,
  requestId: string,
  search: Pick<SearchRequest, "query" | "scopeRoots" | "allIndexed" | "matchMode">,
): SearchRequest {
  const views = port.settings()?.views;
  const showHidden = views?.showHidden === true;
  return {
    requestId,
    ...search,
    includeHidden: showHidden,
    includeSystem: showHidden && views?.showProtectedOsFiles === true,
    sortKey: sentSortKey(tab.sortKey),
    sortDir: tab.sortDir,
    expandSubfolders: null,
    limit: SEARCH_LIMIT,
    offset: null,
  };
}

const metaOf = (answer: Pick<SearchResponse, keyof SearchMeta>): SearchMeta => ({
  total: answer.total,
  scanned: answer.scanned,
  tookMs: answer.tookMs,
  source: answer.source,
  cancelled: answer.cancelled,
  truncated: answer.truncated,
  warnings: answer.warnings,
});

/** The first writes of a load: the new request id, and a cleared list unless the selection is kept. */
export function beginLoad(port: ListingPort, tabId: string, prefix: "search" | "smart-folder" | "gallery", options: LoadOptions, title: string): string {
  const requestId = makeRequestId(prefix);
  const preserve = options.preserveSelection ?? false;
  port.writeListing(tabId, {
    loading: true,
    streaming: false,
    error: null,
    requestId,
    folderSizes: {},
    selectAfterLoad: null,
    title,
    ...(preserve ? {} : { entries: [], ...EMPTY_SELECTION }),
  });
  setTabSearch(tabId, { error: null, missingFolder: false, ...(preserve ? {} : { meta: null, highlight: [] }) });
  return requestId;
}

/** The tab while it still waits for this request and shows this provider. */
export const waiting = (port: ListingPort, tabId: string, requestId: string, provider: string) => () => {
  const tab = port.tab(tabId);
  return tab?.requestId === requestId && tab.location.provider === provider ? tab : undefined;
};

/** Ends a load without a list: an error text, or nothing when the search has no query. */
export function endLoad(port: ListingPort, tabId: string, error: string | null, extra: Partial<Parameters<typeof setTabSearch>[1]> = {}): void {
  port.writeListing(tabId, { loading: false, streaming: false, requestId: null, ...(error ? {} : { entries: [] }) });
  setTabSearch(tabId, { error, ...(error ? { meta: null } : { meta: null, highlight: [] }), ...extra });
}

export const errorText = (error: unknown): string => {
  const envelope = normalizeError(error);
  return envelope.detail ? `${envelope.message} ${envelope.detail}` : envelope.message;
};

/** Sends the request and shows its answer; the fields are written with the entries. */
async function runSearch(
  port: ListingPort,
  tabId: string,
  request: SearchRequest,
  provider: string,
  preserve: boolean,
  fields: ListingFields = {},
): Promise<boolean> {
  const current = waiting(port, tabId, request.requestId, provider);
  let answer: SearchResponse;
  try {
    answer = await api.search_items({ request });
  } catch (error) {
    if (current()) endLoad(port, tabId, errorText(error));
    return false;
  } finally {
    forgetSearchProgress(request.requestId);
  }
  const tab = current();
  if (!tab) return false;
  const entries = resultEntries(answer.items);
  const kept = preserve ? keepExisting(tab, new Set(entries.map((entry) => entry.id))) : EMPTY_SELECTION;
  port.writeListing(tabId, { entries, loading: false, streaming: false, requestId: null, error: null, lastLoadedAt: Date.now(), ...kept, ...fields });
  setTabSearch(tabId, { meta: metaOf(answer), highlight: answer.highlightTerms, error: null });
  return true;
}

export async function loadSearchTab(port: ListingPort, tabId: string, options: LoadOptions): Promise<void> {
  const start = port.tab(tabId);
  if (!start) return;
  const requestId = beginLoad(port, tabId, "search", options, start.location.display || translate("search.title"));
  const spec = readSpec(start.location.path);
  if (!spec) return endLoad(port, tabId, translate("search.invalidLocation"));
  if (!spec.q.trim()) return endLoad(port, tabId, null);
  const request = searchRequest(port, start, requestId, { query: spec.q, scopeRoots: spec.roots, allIndexed: spec.allIndexed, matchMode: spec.matchMode });
  const shown = await runSearch(port, tabId, request, "search", options.preserveSelection ?? false);
  if (shown && options.recordSearch && spec.q.trim()) recordRecentSearch(spec.q.trim());
}

const oneOf = <T extends string>(list: readonly T[], value: string | undefined): value is T =>
  value !== undefined && (list as readonly string[]).includes(value);

export async function loadSmartFolderTab(port: ListingPort, tabId: string, options: LoadOptions): Promise<void> {
  const start = port.tab(tabId);
  if (!start) return;
  const requestId = beginLoad(port, tabId, "smart-folder", options, start.location.display || translate("sidebar.smartFolders"));
  const current = waiting(port, tabId, requestId, "smart-folder");
  let folders;
  try {
    folders = await api.list_smart_folders();
  } catch (error) {
    if (current()) endLoad(port, tabId, errorText(error));
    return;
  }
  const tab = current();
  if (!tab) return;
  const folder = folders.find((item) => item.id === tab.location.path);
  if (!folder) return endLoad(port, tabId, translate("search.folderMissing"), { missingFolder: true });
  // The folder's defaults shape the shown order; the request keeps the sort the tab had.
  const defaults: ListingFields = {
    title: folder.name,
    ...(oneOf(VIEW_MODES, folder.viewMode) ? { viewMode: folder.viewMode } : {}),
    ...(oneOf(SORT_KEYS, folder.sortKey) ? { sortKey: folder.sortKey } : {}),
    ...(oneOf(GROUP_KEYS, folder.groupBy) ? { groupBy: folder.groupBy } : {}),
    ...(folder.sortDir === "asc" || folder.sortDir === "desc" ? { sortDir: folder.sortDir } : {}),
  };
  port.writeListing(tabId, defaults);
  const { roots, allIndexed } = folderRoots(folder.scopes);
  const request = searchRequest(port, tab, requestId, {
    query: folder.query,
    scopeRoots: roots,
    allIndexed,
    matchMode: folder.matchMode === "any" ? "any" : "all",
  });
  await runSearch(port, tabId, request, "smart-folder", options.preserveSelection ?? false, defaults);
}
