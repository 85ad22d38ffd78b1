// The marks that make an element a drop target (the style sheet draws a targeted one).

import type { ListingEntry } from "../../model/entry";
import type { DropKind } from "./dropRules";

interface DropMarkAttributes {
  "data-drop-kind"?: DropKind;
  "data-drop-path"?: string;
  "data-drop-label"?: string;
  "data-drop-tab-id"?: string;
}

/** A folder item takes drops into itself; other items take none. */
export function dropMarks(entry: ListingEntry): DropMarkAttributes {
  if (entry.kind !== "folder") return {};
  return { "data-drop-kind": "folder", "data-drop-path": entry.id, "data-drop-label": entry.name };
}

/** The background of a tab's folder view: drops go into the tab's folder. */
export function currentFolderMarks(location: { provider: string; path: string }, tabId: string): DropMarkAttributes {
  return {
    "data-drop-kind": "current",
    "data-drop-path": location.provider === "local" ? location.path : undefined,
    "data-drop-tab-id": tabId,
  };
}

/** A sidebar row of a folder: drops go into that folder, and hovering may open it. */
export function sidebarFolderMarks(path: string, label: string) {
  return { "data-drop-kind": "sidebar-folder", "data-drop-path": path, "data-drop-label": label } as const;
}

export const TRASH_MARKS = { "data-drop-kind": "trash" } as const;

/** A sidebar row of a tag: drops give the dragged items that tag. */
export function tagMarks(id: string, name: string) {
  return { "data-drop-kind": "tag", "data-drop-path": id, "data-drop-label": name } as const;
}

/** A path segment of the address or path bar: drops go into that folder. */
export function segmentMarks(kind: "breadcrumb" | "pathbar", path: string, label: string): DropMarkAttributes {
  return { "data-drop-kind": kind, "data-drop-path": path, "data-drop-label": label };
}
