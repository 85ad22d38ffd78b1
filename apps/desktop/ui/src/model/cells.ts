// Texts of the details cells and the display rules every view shares.

import { formatBytes, formatDateTime, formatRelativeTime } from "../i18n/format";
import { translate } from "../i18n/translate";
import type { ColumnId } from "./columns";
import type { ListingEntry } from "./entry";

const NO_VALUE = "—";
const PENDING_SIZE = "…";
const RELATIVE_WINDOW_MS = 604800000;

export function displayName(entry: ListingEntry, showExtensions: boolean): string {
  if (showExtensions || entry.kind === "folder" || !entry.extension) return entry.name;
  const ending = `.${entry.extension}`;
  return entry.name.toLowerCase().endsWith(ending.toLowerCase()) ? entry.name.slice(0, -ending.length) : entry.name;
}

export function formatDuration(ms: number | undefined): string {
  if (typeof ms !== "number" || !Number.isFinite(ms)) return NO_VALUE;
  const total = Math.max(0, Math.round(ms / 1000));
  const hours = Math.floor(total / 3600);
  const minutes = Math.floor((total % 3600) / 60);
  const seconds = total % 60;
  const two = (value: number) => String(value).padStart(2, "0");
  return hours > 0 ? `${hours}:${two(minutes)}:${two(seconds)}` : `${minutes}:${two(seconds)}`;
}

export function formatEntryDate(ms: number | undefined, relative: boolean, nowMs: number): string {
  if (typeof ms !== "number" || !Number.isFinite(ms)) return NO_VALUE;
  if (relative && Math.abs(ms - nowMs) <= RELATIVE_WINDOW_MS) return formatRelativeTime(ms, nowMs);
  return formatDateTime(ms);
}

export function kindText(entry: ListingEntry): string {
  return entry.kindLabel || translate(entry.kind === "folder" ? "browser.kindFolder" : "browser.kindFile");
}

export interface CellContext {
  relativeDates: boolean;
  calculateAllSizes: boolean;
  folderSizes: Record<string, number>;
  showExtensions: boolean;
  nowMs: number;
}

const orDash = (text: string | undefined) => (text ? text : NO_VALUE);

export function cellText(entry: ListingEntry, column: ColumnId, context: CellContext): string {
  switch (column) {
    case "name":
      return displayName(entry, context.showExtensions);
    case "modified":
      return formatEntryDate(entry.modifiedMs, context.relativeDates, context.nowMs);
    case "created":
      return formatEntryDate(entry.createdMs, context.relativeDates, context.nowMs);
    case "added":
      return formatEntryDate(entry.addedMs, context.relativeDates, context.nowMs);
    case "kind":
      return kindText(entry);
    case "size": {
      if (entry.kind !== "folder") return typeof entry.size === "number" ? formatBytes(entry.size) : NO_VALUE;
      const known = context.folderSizes[entry.id];
      if (typeof known === "number") return formatBytes(known);
      return context.calculateAllSizes ? PENDING_SIZE : NO_VALUE;
    }
    case "tags":
      return entry.tags?.length ? entry.tags.join(", ") : NO_VALUE;
    case "dimensions":
      return orDash(entry.dimensions);
    case "duration":
      return formatDuration(entry.durationMs);
    case "path":
      return entry.id;
    case "extension":
      return entry.extension ? `.${entry.extension}` : NO_VALUE;
    case "comments":
    case "title":
    case "author":
    case "album":
      return orDash(entry[column]);
    case "compressedSize":
      // An archive's folder rows carry a packed size of 0, which is no size of theirs.
      return entry.kind !== "folder" && typeof entry.compressedSize === "number" ? formatBytes(entry.compressedSize) : NO_VALUE;
    case "ratio":
      return typeof entry.compressionRatio === "number" ? `${entry.compressionRatio}%` : NO_VALUE;
  }
}
