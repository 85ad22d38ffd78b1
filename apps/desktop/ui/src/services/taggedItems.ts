// The items of a tag tab: every file and folder carrying the tag, in the back end's order,
// with missing items kept and marked.

import { translate } from "../i18n/translate";
import { api } from "../ipc/api";
import { normalizeError } from "../ipc/errors";
import type { TaggedItem } from "../ipc/types";
import type { ListingEntry } from "../model/entry";
import { tabTitle, type Location } from "../model/locations";
import type { ListingPort } from "./listingPort";
import { enrichListingMetadata } from "./metadataEnrichment";
import { makeRequestId } from "./requestIds";
import { EMPTY_SELECTION, keepExisting, type SelectionState } from "../model/selection";

function taggedEntry(item: TaggedItem, location: Location): ListingEntry {
  return {
    id: item.path,
    location,
    name: item.name,
    kind: item.kind === "folder" ? "folder" : "file",
    size: item.size,
    modifiedMs: item.modifiedMs ?? undefined,
    hidden: false,
    readOnly: item.missing,
    isSystem: false,
    isSymlink: false,
    ...(item.missing ? { kindLabel: translate("tags.missingItem") } : {}),
    tags: item.tags,
    missing: item.missing,
  };
}

/** The surviving selection, or the targets that are among the entries by exact id. */
function taggedSelection(entries: ListingEntry[], previous: SelectionState, targets: string[]): SelectionState {
  const ids = new Set(entries.map((entry) => entry.id));
  const found = targets.filter((target) => ids.has(target));
  if (found.length) {
    const last = found[found.length - 1];
    return { selection: found, anchorId: last, activeId: last };
  }
  const kept = keepExisting(previous, ids);
  return kept.selection.length ? kept : EMPTY_SELECTION;
}

export async function loadTaggedTab(port: ListingPort, tabId: string, options: { preserveSelection?: boolean; selectAfterLoads?: string[] }): Promise<void> {
  const start = port.tab(tabId);
  if (!start) return;
  const requestId = makeRequestId("tag");
  const preserve = options.preserveSelection ?? false;
  port.writeListing(tabId, {
    loading: true,
    streaming: false,
    error: null,
    requestId,
    folderSizes: {},
    selectAfterLoad: null,
    title: tabTitle(start.location),
    ...(preserve ? {} : { entries: [], ...EMPTY_SELECTION, loadingStartedAt: performance.now() }),
  });
  const current = () => {
    const tab = port.tab(tabId);
    return tab?.requestId === requestId && tab.location.provider === "tag" ? tab : undefined;
  };
  try {
    const items = await api.list_tagged_items({ tagId: start.location.path });
    const tab = current();
    if (!tab) return;
    const entries = items.map((item) => taggedEntry(item, tab.location));
    port.writeListing(tabId, {
      entries,
      loading: false,
      requestId: null,
      error: null,
      lastLoadedAt: Date.now(),
      ...taggedSelection(entries, tab, options.selectAfterLoads ?? []),
    });
    void enrichListingMetadata(port, tabId);
  } catch (error) {
    if (!current()) return;
    port.writeListing(tabId, { loading: false, requestId: null, error: normalizeError(error) });
  }
}
