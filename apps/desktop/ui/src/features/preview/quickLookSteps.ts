// Quick Look's navigation over its items and the texts of its position chip, as plain functions.

import type { ListingEntry } from "../../model/entry";

export type QuickLookStep = "previous" | "next" | "first" | "last";

/** The item a step goes to: previous and next wrap around; from outside the items, next is the first and previous the last. */
export function stepTarget(items: readonly ListingEntry[], currentId: string | null, step: QuickLookStep): ListingEntry | undefined {
  if (items.length === 0) return undefined;
  if (step === "first") return items[0];
  if (step === "last") return items[items.length - 1];
  const index = items.findIndex((item) => item.id === currentId);
  if (index === -1) return step === "next" ? items[0] : items[items.length - 1];
  const offset = step === "next" ? 1 : -1;
  return items[(index + offset + items.length) % items.length];
}

/** The previous and next items of the current one, for warming the cache. */
export function neighbours(items: readonly ListingEntry[], currentId: string | null): ListingEntry[] {
  const before = stepTarget(items, currentId, "previous");
  const after = stepTarget(items, currentId, "next");
  return [before, after].filter((item, index, all): item is ListingEntry => item !== undefined && item.id !== currentId && all.indexOf(item) === index);
}

const SLIDESHOW_TYPES = new Set(["image", "svg", "pdf"]);
const SLIDESHOW_DEFAULT_MS = 3000;
const SLIDESHOW_MIN_MS = 500;

/** Whether the slideshow moves on from a document of this content type (unknown yet counts). */
export const slideshowAdvances = (contentType: string | undefined): boolean => contentType === undefined || SLIDESHOW_TYPES.has(contentType);

export const slideshowDelay = (setting: number | undefined): number => Math.max(SLIDESHOW_MIN_MS, setting ?? SLIDESHOW_DEFAULT_MS);
