// Filling a Trash tab: every load has its own request id, and an answer is kept only while the
// tab still shows the Trash and waits for that load.

import { normalizeError } from "../ipc/errors";
import type { LoadOptions } from "../browser/loadTab";
import { restoredSelection } from "../browser/loadTab";
import { makeRequestId } from "../browser/requestIds";
import { EMPTY_SELECTION } from "../browser/selection";
import { useBrowserStore } from "../stores/browserStore";
import { operationsApi } from "../operations/operationsApi";
import { trashEntry } from "./trashEntries";

const store = () => useBrowserStore.getState();

export async function loadTrashTab(tabId: string, options: LoadOptions): Promise<void> {
  const start = store().tab(tabId);
  if (!start) return;
  const preserve = options.preserveSelection ?? false;
  const requestId = makeRequestId("trash");
  store().patchTab(tabId, {
    loading: true,
    streaming: false,
    error: null,
    requestId,
    ...(preserve ? {} : { entries: [], ...EMPTY_SELECTION }),
  });
  const current = () => {
    const tab = store().tab(tabId);
    return tab && tab.requestId === requestId && tab.location.provider === "trash" ? tab : undefined;
  };
  let items;
  try {
    items = await operationsApi.listTrash();
  } catch (error) {
    if (current()) store().patchTab(tabId, { loading: false, requestId: null, error: normalizeError(error) });
    return;
  }
  const tab = current();
  if (!tab) return;
  const entries = items.map(trashEntry);
  const targets = options.selectAfterLoads ?? (options.selectAfterLoad ? [options.selectAfterLoad] : []);
  const platform = store().platform;
  const chosen = restoredSelection(entries, tab, targets, preserve, platform);
  // Asked-for ids that are all gone leave the surviving selection as it was.
  const selection = chosen.selection.length || !targets.length ? chosen : restoredSelection(entries, tab, [], preserve, platform);
  store().patchTab(tabId, {
    entries,
    loading: false,
    requestId: null,
    error: null,
    lastLoadedAt: Date.now(),
    ...selection,
  });
}
