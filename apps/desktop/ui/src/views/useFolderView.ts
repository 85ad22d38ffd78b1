// What every flat folder view wires up the same way: its keys with the view's own steps, the
// mouse on items, the marquee, the selection lookup, and the scroll that follows the active item.

import { useCallback, useEffect, useEffectEvent, useMemo, useState } from "react";
import { cellText, type CellContext } from "../model/cells";
import type { ListingEntry } from "../model/entry";
import type { BrowserTab } from "../model/tab";
import { movementTarget, type StepTable } from "../model/viewKeys";
import { useBrowserStore } from "../stores/browserStore";
import { useSettingsStore } from "../stores/settingsStore";
import type { ItemHandlers } from "./itemFrame";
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
  const keyOptions = useMemo(() => {
    // Made when a key asks for them, once per list: not on every batch a large folder streams in.
    let ids: string[] | undefined;
    return {
      ids: () => (ids ??= displayEntries.map((entry) => entry.id)),
      labels: () => displayEntries.map((entry) => cellText(entry, "name", context)),
      movementTarget: (key: string, index: number, list: string[]) => movementTarget(steps, key, index, list),
    };
  }, [displayEntries, context, steps]);
  const { onKeyDown, typed } = useFolderKeys(tab.id, keyOptions);
  const { onClick, onDoubleClick, onAuxClick, onPointerDown: onItemPointerDown } = useItemPointer(tab.id);
  const onToggle = useCallback((entry: ListingEntry) => useBrowserStore.getState().toggleSelect(tab.id, entry.id), [tab.id]);
  // One object for every item, so memoised items redraw only when their own inputs change.
  const handlers = useMemo<ItemHandlers>(
    () => ({ onClick, onDoubleClick, onAuxClick, onToggle, onPointerDown: onItemPointerDown }),
    [onClick, onDoubleClick, onAuxClick, onToggle, onItemPointerDown],
  );
  const { onPointerDown, marquee } = useMarquee(tab.id);
  const selected = useMemo(() => new Set(tab.selection), [tab.selection]);
  const showCheckboxes = useSettingsStore((state) => state.settings?.views?.showCheckboxes ?? false);
  return { onKeyDown, typed, handlers, onPointerDown, marquee, selected, showCheckboxes };
}

export type FolderView = ReturnType<typeof useFolderView>;

/** Calls `reveal` with the active item whenever it changes, not while batches stream in. */
export function useFollowActive(activeId: string | null, reveal: (id: string) => void): void {
  const onActive = useEffectEvent(reveal);
  useEffect(() => {
    if (activeId) onActive(activeId);
  }, [activeId]);
}

/** Taken once per mount: relative dates and day groups hold still while the view is open. */
export function useMountTime(): number {
  const [time] = useState(Date.now);
  return time;
}
