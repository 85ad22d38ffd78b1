// Opening an online-only file downloads it first: while its program starts, the file shows as
// downloading for a moment, and at once no longer when the open fails.

import { useEffect } from "react";
import type { ListingEntry } from "../../model/entry";
import { useProvidersStore } from "../../providers";
import { useBrowserStore } from "../../stores/browserStore";

const DOWNLOADING_MARK_MS = 1500;

const storedOnline = (entry: ListingEntry) => entry.kind === "cloud-placeholder" || useProvidersStore.getState().cloudStatus[entry.id]?.onlineOnly === true;

function markOnlineOnlyOpen(entry: ListingEntry): (() => void) | undefined {
  if (!storedOnline(entry)) return undefined;
  const mark = (on: boolean) => useProvidersStore.getState().markHydrating(entry.id, on);
  mark(true);
  const timer = setTimeout(() => mark(false), DOWNLOADING_MARK_MS);
  return () => {
    clearTimeout(timer);
    mark(false);
  };
}

export function CloudOpenMarks() {
  useEffect(() => useBrowserStore.getState().registerOpenMarker(markOnlineOnlyOpen), []);
  return null;
}
