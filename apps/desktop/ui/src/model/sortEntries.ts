// The order and the visibility rule that every view applies to a listing.

import { currentLocale } from "../i18n/translate";
import type { ListingEntry } from "./entry";
import { keyOrder } from "./keyOrder";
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

/** The order of two entries by folders first and their values; 0 when these tie. */
function compareValuesOf(a: ListingEntry, b: ListingEntry, av: KeyValue, bv: KeyValue, dir: SortDir, foldersFirst: boolean): number {
  if (foldersFirst) {
    const aFolder = a.kind === "folder";
    if (aFolder !== (b.kind === "folder")) return aFolder ? -1 : 1;
  }
  if (av === undefined && bv !== undefined) return 1;
  if (bv === undefined && av !== undefined) return -1;
  const order = av === undefined || bv === undefined ? 0 : compareValues(av, bv);
  return dir === "desc" ? -order : order;
}

function compareEntries(a: ListingEntry, b: ListingEntry, key: SortKey, dir: SortDir, foldersFirst: boolean): number {
  return compareValuesOf(a, b, keyValue(a, key), keyValue(b, key), dir, foldersFirst) || tieBreak(a, b);
}

/** The indices of the entries in name order, folders among the rest. */
function nameOrder(entries: readonly ListingEntry[], dir: SortDir): number[] {
  const compare = (a: number, b: number) => compareEntries(entries[a], entries[b], "name", dir, false);
  // Each name's key is made once; names without one (outside printable ASCII) go by the collator.
  const keyed: number[] = [];
  const keys: string[] = [];
  const unkeyed: number[] = [];
  entries.forEach((entry, index) => {
    const key = nameKey(entry.name);
    if (key === undefined) unkeyed.push(index);
    else {
      keyed.push(index);
      keys.push(key);
    }
  });
  const order = keyOrder(keys, (a, b) => compare(keyed[a], keyed[b]));
  const byKey = dir === "asc" ? Array.from(order, (index) => keyed[index]) : descending(order, keys, keyed);
  if (!unkeyed.length) return byKey;
  return merged(byKey, unkeyed.sort(compare), compare);
}

/** Runs of equal keys in reverse order, each run in the order its ties were given. */
function descending(order: Int32Array, keys: readonly string[], keyed: readonly number[]): number[] {
  const out: number[] = [];
  let end = order.length;
  while (end > 0) {
    let start = end - 1;
    while (start > 0 && keys[order[start - 1]] === keys[order[end - 1]]) start--;
    for (let index = start; index < end; index++) out.push(keyed[order[index]]);
    end = start;
  }
  return out;
}

function merged(a: readonly number[], b: readonly number[], compare: (x: number, y: number) => number): number[] {
  const out: number[] = [];
  let i = 0;
  let j = 0;
  while (i < a.length && j < b.length) out.push(compare(a[i], b[j]) <= 0 ? a[i++] : b[j++]);
  while (i < a.length) out.push(a[i++]);
  while (j < b.length) out.push(b[j++]);
  return out;
}

function sortByName(entries: readonly ListingEntry[], dir: SortDir): ListingEntry[] {
  return nameOrder(entries, dir).map((index) => entries[index]);
}

function sortByValue(entries: readonly ListingEntry[], key: SortKey, dir: SortDir, foldersFirst: boolean): ListingEntry[] {
  // Ties go by name and path, the order the name sort gives: each entry's place in it is found
  // once, where the collator asked per tie made a sort of a large folder by size take seconds.
  const place = new Int32Array(entries.length);
  nameOrder(entries, "asc").forEach((index, position) => (place[index] = position));
  const values = entries.map((entry) => keyValue(entry, key));
  const indices = entries.map((_, index) => index);
  indices.sort((a, b) => compareValuesOf(entries[a], entries[b], values[a], values[b], dir, foldersFirst) || place[a] - place[b]);
  return indices.map((index) => entries[index]);
}

/** A sorted copy; the input is left as it is. */
export function sortEntries(entries: readonly ListingEntry[], key: SortKey, dir: SortDir, foldersFirst: boolean): ListingEntry[] {
  if (key !== "name") return sortByValue(entries, key, dir, foldersFirst);
  if (!foldersFirst) return sortByName(entries, dir);
  const folders: ListingEntry[] = [];
  const others: ListingEntry[] = [];
  for (const entry of entries) (entry.kind === "folder" ? folders : others).push(entry);
  return sortByName(folders, dir).concat(sortByName(others, dir));
}

export function isEntryVisible(entry: ListingEntry, showHidden: boolean, showProtected: boolean, platform: string): boolean {
  if (entry.hidden && !showHidden) return false;
  if (isWindowsPlatform(platform) && entry.isSystem && !(showHidden && showProtected)) return false;
  return true;
}

/** The last filtering of each list: the folder page, the status bar and the announcer all ask for the same list. */
const visibleLists = new WeakMap<readonly ListingEntry[], { rule: string; visible: ListingEntry[] }>();

/** The entries shown under the visibility rule; the list itself when it hides none. */
export function shownEntries(entries: ListingEntry[], showHidden: boolean, showProtected: boolean, platform: string): ListingEntry[] {
  const rule = `${showHidden}|${showProtected}|${platform}`;
  const known = visibleLists.get(entries);
  if (known?.rule === rule) return known.visible;
  const shown = (entry: ListingEntry) => isEntryVisible(entry, showHidden, showProtected, platform);
  const visible = entries.every(shown) ? entries : entries.filter(shown);
  visibleLists.set(entries, { rule, visible });
  return visible;
}
