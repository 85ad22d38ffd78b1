// What every flat folder view wires up the same way: its keys with the view's own steps, the
// mouse on items, the marquee, the selection lookup, and the scroll that follows the active item.

import { useEffect, useMemo, useRef } from "react";
import { cellText, type CellContext } from "../browser/cells";
import type { ListingEntry } from "../browser/entry";
import type { BrowserTab } from "../browser/tab";
import { movementTarget, type StepTable } from "../browser/viewKeys";
import { useSettingsStore } from "../stores/settingsStore";
import { useFolderKeys } from "./useFolderKeys";
import { useItemPointer } from "./useItemPointer";
import { useMarquee } from "./useMarquee";

export function useCellContext(tab: BrowserTab, nowMs: number): CellContext {
  const showExtensions = useSettingsStore((state) => state.settings?.views?.showExtensions ?? true);
  return useMemo(
    () => ({
      relativeDates: tab.relativeDates,
      calculateAllSizes: tab.calculateAllSizes,
      folderSizes: tab.folderSizes,
      showExtensions,
      nowMs,
    }),
    [tab.relativeDates, tab.calculateAllSizes, tab.folderSizes, showExtensions, nowMs],
  );
}

export function useFolderView(tab: BrowserTab, displayEntries: ListingEntry[], steps: StepTable, context: CellContext) {
  const ids = useMemo(() => displayEntries.map((entry) => entry.id), [displayEntries]);
  const keyOptions = useMemo(
    () => ({
      ids: () => ids,
      labels: () => displayEntries.map((entry) => cellText(entry, "name", context)),
      movementTarget: (key: string, index: number, list: string[]) => movementTarget(steps, key, index, list),
    }),
    [ids, displayEntries, context, steps],
  );
  const { onKeyDown, typed } = useFolderKeys(tab.id, keyOptions);
  const pointer = useItemPointer(tab.id);
  const { onPointerDown, marquee } = useMarquee(tab.id);
  const selected = useMemo(() => new Set(tab.selection), [tab.selection]);
  const showCheckboxes = useSettingsStore((state) => state.settings?.views?.showCheckboxes ?? false);
  return { onKeyDown, typed, pointer, onPointerDown, marquee, selected, showCheckboxes };
}

/** Calls `reveal` with the active item whenever it changes, not while batches stream in. */
export function useFollowActive(activeId: string | null, reveal: (id: string) => void): void {
  const revealRef = useRef(reveal);
  revealRef.current = reveal;
  useEffect(() => {
    if (activeId) revealRef.current(activeId);
  }, [activeId]);
}

/** Taken once per mount: relative dates and day groups hold still while the view is open. */
export function useMountTime(): number {
  return useMemo(() => Date.now(), []);
}
