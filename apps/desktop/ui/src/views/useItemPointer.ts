// Mouse on an item, shared by the views: Ctrl toggles, Shift extends, a plain click selects
// alone (and opens with single-click opening); a double-click opens; a middle click opens a
// folder in a new tab; a press may become a drag.

import { useCallback, type MouseEvent, type PointerEvent } from "react";
import type { ListingEntry } from "../model/entry";
import { localLocation } from "../model/locations";
import { pressItem } from "../features/dnd";
import { useBrowserStore } from "../stores/browserStore";
import { useSettingsStore } from "../stores/settingsStore";

export function useItemPointer(tabId: string) {
  const singleClickOpen = useSettingsStore((state) => state.settings?.general?.singleClickOpen ?? false);

  const onClick = useCallback(
    (event: MouseEvent, entry: ListingEntry) => {
      const store = useBrowserStore.getState();
      if (event.ctrlKey || event.metaKey) store.toggleSelect(tabId, entry.id);
      else if (event.shiftKey) store.selectRange(tabId, entry.id);
      else {
        store.selectOnly(tabId, entry.id);
        if (singleClickOpen) void store.openEntry(tabId, entry);
      }
    },
    [tabId, singleClickOpen],
  );

  const onDoubleClick = useCallback(
    (event: MouseEvent, entry: ListingEntry) => {
      if (singleClickOpen || event.ctrlKey || event.metaKey || event.shiftKey) return;
      void useBrowserStore.getState().openEntry(tabId, entry);
    },
    [tabId, singleClickOpen],
  );

  const onContextMenu = useCallback(
    (entry: ListingEntry) => {
      const tab = useBrowserStore.getState().tab(tabId);
      if (tab && !tab.selection.includes(entry.id)) useBrowserStore.getState().selectOnly(tabId, entry.id);
    },
    [tabId],
  );

  const onAuxClick = useCallback((event: MouseEvent, entry: ListingEntry) => {
    if (event.button !== 1 || entry.kind !== "folder") return;
    event.preventDefault();
    useBrowserStore.getState().createTab(localLocation(entry.id), { activate: true });
  }, []);

  const onPointerDown = useCallback((event: PointerEvent, entry: ListingEntry) => pressItem(event, tabId, entry), [tabId]);

  return { onClick, onDoubleClick, onContextMenu, onAuxClick, onPointerDown };
}
