// Which items the menus treat as links, and how the browser state opens a link entry.

import type { ListingEntry } from "../browser/entry";
import { decodeArchiveEntryId } from "./archiveEntries";
import { useLinkStore, type LinkEntry } from "./linkStore";

type LinkFields = Pick<ListingEntry, "kind" | "isSymlink" | "extension">;
type KindOnly = Pick<ListingEntry, "kind">;

const LINK_EXTENSIONS = new Set(["lnk", "desktop", "url"]);
const extensionOf = (entry: LinkFields) => (entry.extension ?? "").replace(/^\.+/, "").toLowerCase();
const linkKind = (entry: KindOnly) => entry.kind === "alias" || entry.kind === "symlink";

/** Items that offer "Show Original". */
export const isLinkItem = (entry: LinkFields): boolean => linkKind(entry) || entry.isSymlink || LINK_EXTENSIONS.has(extensionOf(entry));

/** Items that offer "Open file location". */
export const opensFileLocation = (entry: LinkFields): boolean => linkKind(entry) || extensionOf(entry) === "lnk";

/** Entries the browser state hands to `openLinkItem` instead of opening them itself. */
export const isLinkEntry = (entry: KindOnly): boolean => linkKind(entry);

/** A link is followed from a folder; inside an archive it is never run, only offered to extract. */
export async function openLinkItem(tabId: string, entry: LinkEntry, inArchive: boolean): Promise<void> {
  const links = useLinkStore.getState();
  if (!inArchive) return links.openLinkEntry(tabId, entry);
  const decoded = decodeArchiveEntryId(entry.id);
  if (decoded) links.openAliasInArchive(tabId, decoded.archivePath, decoded.inner, entry.name);
}
