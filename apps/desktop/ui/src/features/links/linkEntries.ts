// How the browser state opens a link entry (registered with it as its link opener).

import { decodeArchiveEntryId } from "../../model/archiveEntryId";
import { useLinkStore, type LinkEntry } from "./linkStore";

/** A link is followed from a folder; inside an archive it is never run, only offered to extract. */
export async function openLinkItem(tabId: string, entry: LinkEntry, inArchive: boolean): Promise<void> {
  const links = useLinkStore.getState();
  if (!inArchive) return links.openLinkEntry(tabId, entry);
  const decoded = decodeArchiveEntryId(entry.id);
  if (decoded) links.openAliasInArchive(tabId, decoded.archivePath, decoded.inner, entry.name);
}
