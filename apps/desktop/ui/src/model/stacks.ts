// Stacks: the icons and tiles views can fold each group of the listing into one tile.

import type { ListingEntry } from "./entry";
import { groupEntries } from "./grouping";
import type { GroupKey } from "./viewPrefs";

export interface EntryStack {
  id: string;
  label: string;
  entries: ListingEntry[];
  allFolders: boolean;
}

/** One stack per group; without a grouping the stacks go by kind. */
export function buildStacks(entries: readonly ListingEntry[], groupBy: GroupKey, nowMs: number): EntryStack[] {
  return groupEntries(entries, groupBy === "none" ? "kind" : groupBy, nowMs).map((group) => ({
    ...group,
    allFolders: group.entries.every((entry) => entry.kind === "folder"),
  }));
}

interface FanPlacement {
  x: number;
  y: number;
  rotate: number;
  size: number;
}

/** Where entry n of the k fanned-out entries sits: spread sideways, stepping up, turned with its offset. */
export function fanPlacements(count: number, iconPx: number): FanPlacement[] {
  const size = Math.max(32, 0.72 * iconPx);
  return Array.from({ length: count }, (_, n) => {
    const x = (n - (count - 1) / 2) * 10;
    return { x, y: -2 * n, rotate: x / 4, size };
  });
}
