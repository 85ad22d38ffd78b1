// Filling a gallery tab from `get_gallery_items`. A gallery load cannot be stopped: an older
// answer is dropped when it arrives for a request id the tab no longer carries.

import { translate } from "../../i18n/translate";
import { api } from "../../ipc/api";
import { keepExisting, EMPTY_SELECTION } from "../../model/selection";
import type { ListingPort } from "../../services/listingPort";
import type { LoadOptions } from "../../services/loadTab";
import { beginLoad, endLoad, errorText, resultEntries, searchState, waiting } from "../search";
import { readGalleryPath } from "./galleryModel";

const GALLERY_LIMIT = 5000;

export async function loadGalleryTab(port: ListingPort, tabId: string, options: LoadOptions): Promise<void> {
  const start = port.tab(tabId);
  if (!start) return;
  const requestId = beginLoad(port, tabId, "gallery", options, translate("sidebar.gallery"));
  const current = waiting(port, tabId, requestId, "gallery");
  const filter = readGalleryPath(start.location.path);
  let answer;
  try {
    answer = await api.get_gallery_items({
      request: { sources: filter.sources.length ? filter.sources : null, recentOnly: filter.recentOnly, limit: GALLERY_LIMIT },
    });
  } catch (error) {
    if (current()) endLoad(port, tabId, errorText(error));
    return;
  }
  const tab = current();
  if (!tab) return;
  const entries = resultEntries(answer.items);
  const kept = options.preserveSelection ? keepExisting(tab, new Set(entries.map((entry) => entry.id))) : EMPTY_SELECTION;
  port.writeListing(tabId, { entries, loading: false, streaming: false, requestId: null, error: null, lastLoadedAt: Date.now(), ...kept });
  searchState.setGallerySources(answer.sources);
  searchState.setTabSearch(tabId, {
    meta: {
      total: answer.total,
      scanned: answer.total,
      tookMs: answer.tookMs,
      source: "indexed",
      cancelled: false,
      truncated: answer.total > answer.items.length,
      warnings: [],
    },
    error: null,
  });
}
