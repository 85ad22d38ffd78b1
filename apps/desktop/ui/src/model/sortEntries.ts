// The order and the visibility rule that every view applies to a listing.

import { currentLocale } from "../i18n/translate";
import type { ListingEntry } from "./entry";
import { labelSortKeys } from "./labelSortKeys";
import { isWindowsPlatform } from "./paths";

export const SORT_KEYS = [
  "name",
  "modified",
  "created",
  "added",
  "kind",
  "size",
  "dimensions",
  "duration",
  "tags",
  "extension",
  "path",
  "compressedSize",
  "ratio",
] as const;
export type SortKey = (typeof SORT_KEYS)[number];
export type SortDir = "asc" | "desc";

// Base letters only (file2 before file10, case and accents ignored), then case and accents.
const primary = new Intl.Collator(currentLocale, { numeric: true, sensitivity: "base" });
const secondary = new Intl.Collator(currentLocale, { numeric: true, sensitivity: "variant" });

const nameKey = labelSortKeys(primary);

export function compareLabels(a: string, b: string): number {
  return primary.compare(a, b) || secondary.compare(a, b);
}

type KeyValue = number | string | undefined;

const DIMENSIONS = /^\s*(\d+)\s*[×xX]\s*(\d+)\s*$/;

function finite(value: unknown): number | undefined {
  return typeof value === "number" && Number.isFinite(value) ? value : undefined;
}

function nonEmpty(value: string | undefined): string | undefined {
  return value ? value : undefined;
}

function keyValue(entry: ListingEntry, key: SortKey): KeyValue {
  switch (key) {
    case "name":
      return entry.name;
    case "modified":
      return finite(entry.modifiedMs);
    case "created":
      return finite(entry.createdMs);
    case "added":
      return finite(entry.addedMs);
    case "kind":
      return entry.kindLabel ?? entry.extension ?? "";
    case "size":
      return finite(entry.size);
    case "dimensions": {
      const match = entry.dimensions ? DIMENSIONS.exec(entry.dimensions) : null;
      return match ? Number(match[1]) * Number(match[2]) : undefined;
    }
    case "duration":
      return finite(entry.durationMs);
    case "tags":
      return nonEmpty((entry.tags ?? []).join(", "));
    case "extension":
      return nonEmpty(entry.extension);
    case "path":
      return nonEmpty(entry.id);
    case "compressedSize":
      return finite(entry.compressedSize);
    case "ratio":
      return finite(entry.compressionRatio);
  }
}

function compareValues(a: number | string, b: number | string): number {
  if (typeof a === "number" && typeof b === "number") return a - b;
  return primary.compare(String(a), String(b));
}

function tieBreak(a: ListingEntry, b: ListingEntry): number {
  const byName = compareLabels(a.name, b.name);
  if (byName) return byName;
  if (a.id === b.id) return 0;
  return a.id < b.id ? -1 : 1;
}

function compareEntries(a: ListingEntry, b: ListingEntry, key: SortKey, dir: SortDir, foldersFirst: boolean): number {
  if (foldersFirst) {
    const aFolder = a.kind === "folder";
    if (aFolder !== (b.kind === "folder")) return aFolder ? -1 : 1;
  }
  const av = keyValue(a, key);
  const bv = keyValue(b, key);
  if (av === undefined && bv !== undefined) return 1;
  if (bv === undefined && av !== undefined) return -1;
  const order = av === undefined || bv === undefined ? 0 : compareValues(av, bv);
  if (order === 0) return tieBreak(a, b);
  return dir === "desc" ? -order : order;
}

interface Keyed {
  entry: ListingEntry;
  name: string | undefined;
}

/** The order of compareEntries, by keys where both names have one and they differ. */
function compareKeyed(a: Keyed, b: Keyed, key: SortKey, dir: SortDir, foldersFirst: boolean): number {
  if (a.name !== undefined && b.name !== undefined && a.name !== b.name) {
    if (foldersFirst) {
      const aFolder = a.entry.kind === "folder";
      if (aFolder !== (b.entry.kind === "folder")) return aFolder ? -1 : 1;
    }
    const order = a.name < b.name ? -1 : 1;
    return dir === "desc" ? -order : order;
  }
  return compareEntries(a.entry, b.entry, key, dir, foldersFirst);
}

/** A sorted copy; the input is left as it is. */
export function sortEntries(entries: readonly ListingEntry[], key: SortKey, dir: SortDir, foldersFirst: boolean): ListingEntry[] {
  if (key !== "name") return [...entries].sort((a, b) => compareEntries(a, b, key, dir, foldersFirst));
  // Each name's key is made once, not once per comparison.
  const keyed: Keyed[] = entries.map((entry) => ({ entry, name: nameKey(entry.name) }));
  keyed.sort((a, b) => compareKeyed(a, b, key, dir, foldersFirst));
  return keyed.map((item) => item.entry);
}

export function isEntryVisible(entry: ListingEntry, showHidden: boolean, showProtected: boolean, platform: string): boolean {
  if (entry.hidden && !showHidden) return false;
  if (isWindowsPlatform(platform) && entry.isSystem && !(showHidden && showProtected)) return false;
  return true;
}
