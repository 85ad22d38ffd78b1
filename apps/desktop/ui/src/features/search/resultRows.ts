// The result grid's rows: the entries in the tab's order (folders not kept on top), cut into
// groups by kind label or folder when the tab groups them.

import type { ListingEntry } from "../../model/entry";
import { sortEntries, type SortDir, type SortKey } from "../../model/sortEntries";

export type ResultRow = { kind: "group"; label: string; count: number } | { kind: "entry"; entry: ListingEntry };

export const RESULT_SORT_KEYS = ["name", "path", "modified", "created", "size", "kind", "tags"] as const;

/** The sort the select shows: a tab sorted by a key it does not offer shows Name. */
export const shownSortKey = (key: SortKey): string => ((RESULT_SORT_KEYS as readonly string[]).includes(key) ? key : "name");

export function resultRows(entries: readonly ListingEntry[], sortKey: SortKey, sortDir: SortDir, groupBy: string): ResultRow[] {
  const ordered = sortEntries(entries, sortKey, sortDir, false);
  if (groupBy !== "kind" && groupBy !== "location") return ordered.map((entry) => ({ kind: "entry", entry }));
  const groups = new Map<string, ListingEntry[]>();
  for (const entry of ordered) {
    const label = groupBy === "kind" ? (entry.kindLabel ?? "") : entry.location.path;
    const members = groups.get(label);
    if (members) members.push(entry);
    else groups.set(label, [entry]);
  }
  return [...groups.entries()]
    .sort(([a], [b]) => a.localeCompare(b))
    .flatMap(([label, members]) => [{ kind: "group" as const, label, count: members.length }, ...members.map((entry) => ({ kind: "entry" as const, entry }))]);
}
