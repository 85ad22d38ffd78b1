// The rows of the tree view: the tab's entries with every expanded folder's children drawn one
// level deeper, and a status row where a folder's children are on their way, failed or absent.

import type { ListingEntry } from "./entry";

export interface SideListing {
  status: "loading" | "ready" | "error";
  entries: ListingEntry[];
  error: string | null;
  /** The request in flight for the folder, null when none. */
  requestId: string | null;
}

export type TreeRow =
  | { type: "entry"; key: string; entry: ListingEntry; depth: number; expanded: boolean }
  | { type: "status"; key: string; status: "loading" | "error" | "empty"; depth: number; parentPath: string; error: string | null };

export const isExpandable = (entry: ListingEntry): boolean => entry.kind === "folder";

function statusRow(status: "loading" | "error" | "empty", parentPath: string, depth: number, error: string | null = null): TreeRow {
  return { type: "status", key: `${status}:${parentPath}`, status, depth, parentPath, error };
}

/** `children` turns a folder's listing into its shown, sorted children. */
export function treeRows(
  top: readonly ListingEntry[],
  expanded: ReadonlySet<string>,
  listings: ReadonlyMap<string, SideListing>,
  children: (entries: ListingEntry[]) => ListingEntry[],
): TreeRow[] {
  const rows: TreeRow[] = [];
  const walk = (entries: readonly ListingEntry[], depth: number) => {
    for (const entry of entries) {
      const open = isExpandable(entry) && expanded.has(entry.id);
      rows.push({ type: "entry", key: entry.id, entry, depth, expanded: open });
      if (!open) continue;
      const listing = listings.get(entry.id);
      const inner = depth + 1;
      if (!listing || (listing.status === "loading" && !listing.entries.length)) {
        rows.push(statusRow("loading", entry.id, inner));
        continue;
      }
      if (listing.status === "error") {
        rows.push(statusRow("error", entry.id, inner, listing.error));
        continue;
      }
      const kids = children(listing.entries);
      if (!kids.length && listing.status === "ready") rows.push(statusRow("empty", entry.id, inner));
      walk(kids, inner);
      if (listing.status === "loading") rows.push(statusRow("loading", entry.id, inner));
    }
  };
  walk(top, 0);
  return rows;
}

export const treeEntries = (rows: readonly TreeRow[]): ListingEntry[] => rows.flatMap((row) => (row.type === "entry" ? [row.entry] : []));

/** The row Left moves to: the nearest row above with a smaller depth, or -1. */
export function parentRowIndex(rows: readonly TreeRow[], index: number): number {
  const depth = rows[index]?.depth ?? 0;
  for (let at = index - 1; at >= 0; at -= 1) if (rows[at].type === "entry" && rows[at].depth < depth) return at;
  return -1;
}
