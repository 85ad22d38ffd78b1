// Folder sizes of a local tab: measured by the back end for the folders not yet measured or
// being measured, in batches of at most 200, and merged in when the tab still shows the folder.

import { api } from "../ipc/api";
import type { ListingEntry } from "../model/entry";
import type { ListingPort } from "./listingPort";
import { makeRequestId } from "./requestIds";

export const FOLDER_SIZE_BATCH = 200;

/** Folders being measured for any tab of the window. */
const inFlight = new Set<string>();

/** For tests: forgets measurements whose answer never came, so the next case may measure the same folders. */
export function resetFolderSizes(): void {
  inFlight.clear();
}

export function folderSizeCandidates(
  entries: readonly ListingEntry[],
  known: Record<string, number>,
  busy: ReadonlySet<string>,
  ids?: readonly string[],
): string[] {
  const wanted = ids ? new Set(ids) : null;
  const picked = new Set<string>();
  for (const entry of entries) {
    if (picked.size >= FOLDER_SIZE_BATCH) break;
    if (entry.kind !== "folder" || (wanted && !wanted.has(entry.id))) continue;
    if (typeof known[entry.id] === "number" || busy.has(entry.id)) continue;
    picked.add(entry.id);
  }
  return [...picked];
}

export async function calculateFolderSizes(port: ListingPort, tabId: string, ids?: string[]): Promise<void> {
  const tab = port.tab(tabId);
  if (!tab || tab.location.provider !== "local") return;
  const paths = folderSizeCandidates(tab.entries, tab.folderSizes, inFlight, ids);
  if (!paths.length) return;
  const path = tab.location.path;
  for (const folder of paths) inFlight.add(folder);
  try {
    const answer = await api.calculate_folder_sizes({ requestId: makeRequestId("sizes"), paths });
    const now = port.tab(tabId);
    if (!now || now.location.provider !== "local" || now.location.path !== path) return;
    const sizes = { ...now.folderSizes };
    for (const [folder, size] of Object.entries(answer ?? {})) {
      if (typeof size === "number" && Number.isFinite(size)) sizes[folder] = size;
    }
    port.writeListing(tabId, { folderSizes: sizes });
  } catch {
    // A size that cannot be had is shown as unknown.
  } finally {
    for (const folder of paths) inFlight.delete(folder);
  }
}
