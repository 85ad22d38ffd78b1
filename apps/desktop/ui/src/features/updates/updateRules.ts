// The pure rules of the update views: which repository texts the field accepts, how sizes and
// progress read.

import { formatBytes } from "../../i18n/format";

const PART = /^[A-Za-z0-9._-]+$/;

/** Blank, or owner/name without surrounding white space, each part of plain characters and neither "." nor "..". */
export function isAcceptedRepository(value: string): boolean {
  if (value.trim() === "") return true;
  if (value !== value.trim()) return false;
  const parts = value.split("/");
  return parts.length === 2 && parts.every((part) => PART.test(part) && part !== "." && part !== "..");
}

/** A size for the asset lines: formatted when known, "0 B" otherwise. */
export function assetSize(bytes: number): string {
  return bytes > 0 ? formatBytes(bytes) : "0 B";
}

/** The width of the progress bar: the percent, or 15 while it is unknown. */
export function barWidth(percent: number | null | undefined): number {
  return percent ?? 15;
}
