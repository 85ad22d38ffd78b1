// The rows a folder view virtualises: group headers and the entries under them, one entry a
// row or several to a row in the grid views. An entry is its own row (no kind of entry is
// "group"), so an ungrouped folder's rows are its entries, with no wrapper per item.

import type { ListingEntry } from "./entry";
import { groupEntries } from "./grouping";
import type { GroupKey } from "./viewPrefs";

export interface GroupRow {
  kind: "group";
  id: string;
  label: string;
  count: number;
  collapsed: boolean;
}

export type EntryRow = GroupRow | ListingEntry;
type GridRow = GroupRow | { kind: "items"; key: string; entries: ListingEntry[] };

/** Entries under their group headers; a collapsed group keeps its header only. */
export function entryRows(entries: ListingEntry[], groupBy: GroupKey, collapsed: readonly string[], nowMs: number): EntryRow[] {
  if (groupBy === "none") return entries;
  return groupEntries(entries, groupBy, nowMs).flatMap((group) => {
    const closed = collapsed.includes(group.id);
    const header: EntryRow = { kind: "group", id: group.id, label: group.label, count: group.entries.length, collapsed: closed };
    return closed ? [header] : [header, ...group.entries];
  });
}

/** The same rows with each run of entries cut into rows of `columns` items. */
export function gridRows(rows: EntryRow[], columns: number): GridRow[] {
  const out: GridRow[] = [];
  let run: ListingEntry[] = [];
  const flush = () => {
    for (let start = 0; start < run.length; start += columns) {
      const entries = run.slice(start, start + columns);
      out.push({ kind: "items", key: entries[0].id, entries });
    }
    run = [];
  };
  for (const row of rows) {
    if (row.kind !== "group") run.push(row);
    else {
      flush();
      out.push(row);
    }
  }
  flush();
  return out;
}

/** The entries of the rows in display order: the rows themselves when there are no headers. */
export function rowEntries(rows: EntryRow[]): ListingEntry[] {
  if (!rows.some((row) => row.kind === "group")) return rows as ListingEntry[];
  return rows.filter((row): row is ListingEntry => row.kind !== "group");
}
