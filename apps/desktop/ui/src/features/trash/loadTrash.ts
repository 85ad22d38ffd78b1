// Filling a Trash tab: every load has its own request id, and an answer is kept only while the
// tab still shows the Trash and waits for that load.

import { normalizeError } from "../../ipc/errors";
import { targetedSelection, type LoadOptions } from "../../services/loadTab";
import type { ListingPort } from "../../services/listingPort";
import { makeRequestId } from "../../services/requestIds";
import { EMPTY_SELECTION } from "../../model/selection";
import { api } from "../../ipc/api";
import { trashEntry } from "./trashEntries";

export async function loadTrashTab(port: ListingPort, tabId: string, options: LoadOptions): Promise<void> {
  const start = port.tab(tabId);
  if (!start) return;
  const preserve = options.preserveSelection ?? false;
  const requestId = makeRequestId("trash");
  port.writeListing(tabId, {
    loading: true,
    streaming: false,
    error: null,
    requestId,
    ...(preserve ? {} : { entries: [], ...EMPTY_SELECTION }),
  });
  const current = () => {
    const tab = port.tab(tabId);
    return tab && tab.requestId === requestId && tab.location.provider === "trash" ? tab : undefined;
  };
  let items;
  try {
    items = await api.list_trash();
  } catch (error) {
    if (current()) port.writeListing(tabId, { loading: false, requestId: null, error: normalizeError(error) });
    return;
  }
  const tab = current();
  if (!tab) return;
  const entries = items.map(trashEntry);
  port.writeListing(tabId, {
    entries,
    loading: false,
    requestId: null,
    error: null,
    lastLoadedAt: Date.now(),
    ...targetedSelection(entries, tab, options, port.platform()),
  });
}
