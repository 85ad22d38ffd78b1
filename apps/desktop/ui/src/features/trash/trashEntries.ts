// A Trash tab's entries, one per Trash item the back end lists, in the shape the tab keeps.

import { translate } from "../../i18n/translate";
import type { TrashItem } from "../../ipc/generated/records";
import type { ListingEntry } from "../../model/entry";

export interface TrashEntry extends ListingEntry {
  trashId: string;
  originalPath: string;
  deletedMs: number;
  trashError?: string;
}

export function trashEntry(item: TrashItem): TrashEntry {
  const folder = item.kind === "folder";
  const entry: TrashEntry = {
    id: item.id,
    trashId: item.id,
    location: { provider: "trash", path: item.id, display: item.name },
    name: item.name,
    kind: folder ? "folder" : "file",
    size: item.size,
    modifiedMs: item.deletedMs,
    deletedMs: item.deletedMs,
    originalPath: item.originalPath,
    kindLabel: translate(folder ? "trash.kindFolder" : "trash.kindFile"),
    hidden: false,
    readOnly: true,
    isSystem: false,
    isSymlink: false,
  };
  if (item.error !== undefined) entry.trashError = item.error;
  return entry;
}

export const isTrashEntry = (entry: ListingEntry): entry is TrashEntry => "trashId" in entry;

export const unreadableCount = (entries: readonly TrashEntry[]): number => entries.filter((entry) => entry.trashError !== undefined).length;
