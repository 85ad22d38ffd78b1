// Media and document facts for a listing that the directory read does not give: after a folder
// or tag load, the first files of a small enough listing are read once by the metadata
// extraction, and what it found is merged into their entries.

import { api } from "../ipc/api";
import type { ExtractedMetadata } from "../ipc/generated/records";
import { entryWithFields } from "../model/compactEntries";
import type { ListingEntry } from "../model/entry";
import { sortEntries } from "../model/sortEntries";
import type { BrowserTab } from "../model/tab";
import type { ListingPort } from "./listingPort";

/** Larger listings are not enriched: the extraction would outlast the user's look at them. */
const ENRICH_LISTING_LIMIT = 3000;
/** Files read per load. */
export const ENRICH_FILE_LIMIT = 500;

const ENRICHED_FIELDS = ["mime", "kindLabel", "dimensions", "durationMs", "title", "author", "artist", "album"] as const;
/** Sort keys whose order reads an enriched field. */
const ENRICHED_SORT_KEYS = new Set<BrowserTab["sortKey"]>(["kind", "dimensions", "duration"]);

function merged(entry: ListingEntry, found: ExtractedMetadata): ListingEntry {
  const fields: Partial<ListingEntry> = {};
  for (const field of ENRICHED_FIELDS) {
    const value = found[field];
    if (value !== undefined && value !== entry[field]) (fields as Record<string, unknown>)[field] = value;
  }
  return Object.keys(fields).length ? entryWithFields(entry, fields) : entry;
}

/** Enriches the tab's files as they are now; a listing loaded again (a new list) or left meanwhile drops the answer. */
export async function enrichListingMetadata(port: ListingPort, tabId: string): Promise<void> {
  const start = port.tab(tabId);
  if (!start || start.loading) return;
  const { provider, path } = start.location;
  if (start.entries.length < 1 || start.entries.length > ENRICH_LISTING_LIMIT) return;
  const paths: string[] = [];
  for (const entry of start.entries) {
    if (paths.length >= ENRICH_FILE_LIMIT) break;
    if (entry.kind === "file" && !entry.missing) paths.push(entry.id);
  }
  if (!paths.length) return;
  let answer: Record<string, ExtractedMetadata>;
  try {
    answer = await api.extract_metadata({ paths, forceRefresh: false });
  } catch {
    return;
  }
  if (!answer || !Object.keys(answer).length) return;
  const tab = port.tab(tabId);
  const stale = !tab || tab.loading || tab.location.provider !== provider || tab.location.path !== path || tab.entries !== start.entries;
  if (stale) return;
  let changed = false;
  const entries = tab.entries.map((entry) => {
    const found = answer[entry.id];
    const next = found ? merged(entry, found) : entry;
    if (next !== entry) changed = true;
    return next;
  });
  if (!changed) return;
  const foldersFirst = port.settings()?.views?.keepFoldersOnTop ?? true;
  port.writeListing(tabId, { entries: ENRICHED_SORT_KEYS.has(tab.sortKey) ? sortEntries(entries, tab.sortKey, tab.sortDir, foldersFirst) : entries });
}
