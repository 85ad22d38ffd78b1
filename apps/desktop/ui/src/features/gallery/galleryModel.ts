// The gallery's location path, its date buckets and its column count.

import type { ListingEntry } from "../../model/entry";
import type { Location } from "../../model/locations";

export interface GalleryFilter {
  sources: string[];
  recentOnly: boolean;
}

/** Empty for the whole gallery; else the JSON text of the chosen sources and the recent flag. */
export function galleryPath(filter: GalleryFilter): string {
  if (!filter.sources.length && !filter.recentOnly) return "";
  return JSON.stringify({ ...(filter.sources.length ? { sources: filter.sources } : {}), recentOnly: filter.recentOnly });
}

export const galleryLocation = (filter: GalleryFilter, display: string): Location => ({ provider: "gallery", path: galleryPath(filter), display });

export function readGalleryPath(path: string): GalleryFilter {
  let raw: unknown;
  try {
    raw = path ? JSON.parse(path) : null;
  } catch {
    raw = null;
  }
  const value = typeof raw === "object" && raw !== null ? (raw as Record<string, unknown>) : {};
  return {
    sources: Array.isArray(value.sources) ? value.sources.filter((source): source is string => typeof source === "string") : [],
    recentOnly: value.recentOnly === true,
  };
}

export const CARD_ROW_PX = 184;
export const BUCKET_HEADER_PX = 30;
const CARD_STEP_PX = 188;
const MIN_WIDTH_PX = 320;
const GUTTER_PX = 16;

export const galleryColumns = (width: number): number => Math.max(1, Math.floor((Math.max(width, MIN_WIDTH_PX) - GUTTER_PX) / CARD_STEP_PX));

export const entryDate = (entry: ListingEntry): number | undefined => entry.modifiedMs ?? entry.createdMs;

export interface Bucket {
  key: string;
  /** Message key of a fixed bucket, or null for a calendar month, whose label is made from `monthOf`. */
  labelKey: string | null;
  monthOf: number | null;
  entries: ListingEntry[];
}

const DAY_MS = 86_400_000;

function localMidnight(epochMs: number): number {
  const date = new Date(epochMs);
  return new Date(date.getFullYear(), date.getMonth(), date.getDate()).getTime();
}

/** Whole days between the local midnights of today and of the date (rounded across a clock change). */
const daysBefore = (epochMs: number, nowMs: number) => Math.round((localMidnight(nowMs) - localMidnight(epochMs)) / DAY_MS);

function fixedBucket(days: number): [string, number] | null {
  if (days <= 0) return ["today", 0];
  if (days === 1) return ["yesterday", -1];
  if (days <= 6) return ["week", -2];
  if (days <= 29) return ["month", -3];
  return null;
}

/**
 * The entries newest first, in buckets: Today, Yesterday, This week and This month, then the
 * calendar months newest first, and the items without a date last.
 */
export function galleryBuckets(entries: readonly ListingEntry[], nowMs: number): Bucket[] {
  const ordered = [...entries].sort((a, b) => (entryDate(b) ?? 0) - (entryDate(a) ?? 0));
  const buckets = new Map<string, Bucket & { rank: number }>();
  for (const entry of ordered) {
    const date = entryDate(entry);
    let key: string;
    let rank: number;
    let monthOf: number | null = null;
    if (date === undefined) [key, rank] = ["unknown", Number.NEGATIVE_INFINITY];
    else {
      const fixed = fixedBucket(daysBefore(date, nowMs));
      if (fixed) [key, rank] = fixed;
      else {
        const day = new Date(date);
        key = `${day.getFullYear()}-${day.getMonth()}`;
        rank = date;
        monthOf = date;
      }
    }
    const bucket = buckets.get(key);
    if (bucket) bucket.entries.push(entry);
    else buckets.set(key, { key, labelKey: monthOf === null ? `gallery.buckets.${key}` : null, monthOf, entries: [entry], rank });
  }
  const list = [...buckets.values()];
  const fixed = list.filter((bucket) => bucket.monthOf === null && bucket.key !== "unknown").sort((a, b) => b.rank - a.rank);
  const months = list.filter((bucket) => bucket.monthOf !== null).sort((a, b) => b.rank - a.rank);
  const unknown = list.filter((bucket) => bucket.key === "unknown");
  return [...fixed, ...months, ...unknown].map(({ key, labelKey, monthOf, entries: members }) => ({ key, labelKey, monthOf, entries: members }));
}

type GalleryRow = { kind: "header"; bucket: Bucket } | { kind: "cards"; key: string; entries: ListingEntry[] };

export function galleryRows(buckets: Bucket[], columns: number): GalleryRow[] {
  return buckets.flatMap((bucket) => {
    const rows: GalleryRow[] = [{ kind: "header", bucket }];
    for (let at = 0; at < bucket.entries.length; at += columns) {
      rows.push({ kind: "cards", key: `${bucket.key}:${at}`, entries: bucket.entries.slice(at, at + columns) });
    }
    return rows;
  });
}
