// The short texts under an item's name in the icons, tiles and content views.

import { formatBytes, formatDateTime } from "../i18n/format";
import { formatDuration, kindText } from "./cells";
import type { ListingEntry } from "./entry";

/** Icons view: dimensions, else duration, else a folder's tags, else the size, else nothing. */
export function itemInfoLine(entry: ListingEntry): string {
  if (entry.dimensions) return entry.dimensions;
  if (typeof entry.durationMs === "number" && Number.isFinite(entry.durationMs)) return formatDuration(entry.durationMs);
  if (entry.kind === "folder" && entry.tags?.length) return entry.tags.join(", ");
  if (typeof entry.size === "number" && Number.isFinite(entry.size)) return formatBytes(entry.size);
  return "";
}

/** Content and tiles views: the kind; size, dimensions and duration when known; the modification date. */
export function contentLines(entry: ListingEntry): string[] {
  const lines = [kindText(entry)];
  const facts: string[] = [];
  if (entry.kind !== "folder" && typeof entry.size === "number" && Number.isFinite(entry.size)) facts.push(formatBytes(entry.size));
  if (entry.dimensions) facts.push(entry.dimensions);
  if (typeof entry.durationMs === "number" && Number.isFinite(entry.durationMs)) facts.push(formatDuration(entry.durationMs));
  if (facts.length) lines.push(facts.join(" · "));
  if (typeof entry.modifiedMs === "number" && Number.isFinite(entry.modifiedMs)) lines.push(formatDateTime(entry.modifiedMs));
  return lines.slice(0, 3);
}
