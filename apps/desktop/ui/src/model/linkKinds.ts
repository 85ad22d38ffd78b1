// Which items the menus and the browser state treat as links.

import type { ListingEntry } from "./entry";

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
