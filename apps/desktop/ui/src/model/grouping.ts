// Groups that views draw on top of the sorted listing; entries keep their listing order inside.

import { translate } from "../i18n/translate";
import type { ListingEntry } from "./entry";
import { compareLabels } from "./sortEntries";
import type { GroupKey } from "./viewPrefs";

interface EntryGroup {
  id: string;
  label: string;
  entries: ListingEntry[];
}

const DAY_BUCKETS = ["today", "yesterday", "prev7", "prev30", "earlier", "unknown"] as const;
const SIZE_BUCKETS = ["empty", "small", "medium", "large", "huge", "unknown"] as const;
const MB = 1048576;

function localMidnight(ms: number): number {
  const day = new Date(ms);
  day.setHours(0, 0, 0, 0);
  return day.getTime();
}

/** Whole local days between the two midnights; daylight-saving days still count as one. */
function daysBefore(ms: number, nowMs: number): number {
  return Math.round((localMidnight(nowMs) - localMidnight(ms)) / 86400000);
}

function dayBucket(ms: number | undefined, nowMs: number): (typeof DAY_BUCKETS)[number] {
  if (typeof ms !== "number" || !Number.isFinite(ms)) return "unknown";
  const days = daysBefore(ms, nowMs);
  if (days <= 0) return "today";
  if (days === 1) return "yesterday";
  if (days <= 7) return "prev7";
  if (days <= 30) return "prev30";
  return "earlier";
}

function sizeBucket(entry: ListingEntry): (typeof SIZE_BUCKETS)[number] {
  const size = entry.size;
  if (entry.kind === "folder" || typeof size !== "number") return "unknown";
  if (size === 0) return "empty";
  if (size < MB) return "small";
  if (size < 100 * MB) return "medium";
  if (size < 1024 * MB) return "large";
  return "huge";
}

export function firstLetter(name: string): string {
  const first =
    [
      ...name
        .trim()
        .normalize("NFD")
        .replace(/[\u0300-\u036f]/g, ""),
    ][0]?.toUpperCase() ?? "";
  return /^[A-Z]$/.test(first) ? first : "#";
}

class Groups {
  private readonly byId = new Map<string, EntryGroup>();
  add(id: string, label: string, entry: ListingEntry): void {
    let group = this.byId.get(id);
    if (!group) {
      group = { id, label, entries: [] };
      this.byId.set(id, group);
    }
    group.entries.push(entry);
  }
  inOrder(ids: readonly string[]): EntryGroup[] {
    return ids.flatMap((id) => this.byId.get(id) ?? []);
  }
  byLabel(last?: string): EntryGroup[] {
    return [...this.byId.values()].sort((a, b) => {
      if (a.id === last || b.id === last) return a.id === last ? 1 : -1;
      return compareLabels(a.label, b.label);
    });
  }
  all(): EntryGroup[] {
    return [...this.byId.values()];
  }
}

export function groupEntries(entries: readonly ListingEntry[], key: GroupKey, nowMs: number): EntryGroup[] {
  const groups = new Groups();
  switch (key) {
    case "none":
      return entries.length ? [{ id: "all", label: "", entries: [...entries] }] : [];
    case "kind":
      for (const entry of entries) {
        const label = entry.kindLabel || translate(entry.kind === "folder" ? "browser.kindFolder" : "browser.kindFile");
        groups.add(`kind:${label}`, label, entry);
      }
      return groups.byLabel();
    case "modified":
    case "created":
      for (const entry of entries) {
        const bucket = dayBucket(key === "modified" ? entry.modifiedMs : entry.createdMs, nowMs);
        groups.add(`${key}:${bucket}`, translate(`browser.groups.${bucket}`), entry);
      }
      return groups.inOrder(DAY_BUCKETS.map((bucket) => `${key}:${bucket}`));
    case "size":
      for (const entry of entries) {
        const bucket = sizeBucket(entry);
        groups.add(`size:${bucket}`, translate(`browser.groups.${bucket}`), entry);
      }
      return groups.inOrder(SIZE_BUCKETS.map((bucket) => `size:${bucket}`));
    case "tags": {
      const untagged = `tag:${translate("browser.groups.untagged")}`;
      for (const entry of entries) {
        const tags = entry.tags ?? [];
        if (!tags.length) groups.add(untagged, translate("browser.groups.untagged"), entry);
        for (const tag of new Set(tags)) groups.add(`tag:${tag}`, tag, entry);
      }
      return groups.byLabel(untagged);
    }
    case "firstLetter":
      for (const entry of entries) {
        const letter = firstLetter(entry.name);
        groups.add(`letter:${letter}`, letter, entry);
      }
      return groups.all().sort((a, b) => {
        if (a.label === "#" || b.label === "#") return a.label === "#" ? (b.label === "#" ? 0 : 1) : -1;
        return a.label < b.label ? -1 : a.label > b.label ? 1 : 0;
      });
    case "location":
      for (const entry of entries) {
        const { provider, path, display } = entry.location;
        const label = provider === "local" ? translate("browser.groups.local") : display || provider;
        groups.add(`location:${provider}:${path}`, label, entry);
      }
      return groups.byLabel();
  }
}
