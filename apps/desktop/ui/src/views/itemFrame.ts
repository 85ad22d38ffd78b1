// What every item element carries, whatever it draws: the selection and active marks, the
// entry id for the marquee and the keys, the cut and drop marks, and the mouse wiring.

import type { MouseEvent, PointerEvent } from "react";
import type { ListingEntry } from "../model/entry";
import { useClipboardStore } from "../features/clipboard";
import { dropMarks } from "../features/dnd";
import { cn } from "../ui/cn";

/** What an item element does with the mouse; the view wires it to the selection and the drag. */
export interface ItemHandlers {
  onClick: (event: MouseEvent, entry: ListingEntry) => void;
  onDoubleClick: (event: MouseEvent, entry: ListingEntry) => void;
  onAuxClick: (event: MouseEvent, entry: ListingEntry) => void;
  onToggle: (entry: ListingEntry) => void;
  onPointerDown: (event: PointerEvent, entry: ListingEntry) => void;
}

/** The look of a selected and of an active row or item, the same in every view and the Trash. */
export function itemStateClass(selected: boolean, active: boolean): string {
  return cn(selected ? "bg-accent-soft" : "hover:bg-hover", active && "ring-1 ring-accent ring-inset");
}

export function useItemFrame(entry: ListingEntry, selected: boolean, handlers: ItemHandlers) {
  const cut = useClipboardStore((state) => state.cutSet.has(entry.id));
  return {
    "aria-selected": selected,
    "data-entry-id": entry.id,
    "data-cut": cut || undefined,
    ...dropMarks(entry),
    onPointerDown: (event: PointerEvent) => handlers.onPointerDown(event, entry),
    onClick: (event: MouseEvent) => handlers.onClick(event, entry),
    onDoubleClick: (event: MouseEvent) => handlers.onDoubleClick(event, entry),
    onAuxClick: (event: MouseEvent) => handlers.onAuxClick(event, entry),
    // A middle press would start the page's autoscroll; the click it ends in opens a tab.
    onMouseDown: (event: MouseEvent) => {
      if (event.button === 1) event.preventDefault();
    },
  };
}
