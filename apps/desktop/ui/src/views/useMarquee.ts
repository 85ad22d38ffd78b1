// Rubber-band selection: a press on empty space draws a rectangle; items whose drawn boxes it
// overlaps or touches join the base selection (the current one with Ctrl, Meta or Shift).

import { useCallback, useRef, useState, type PointerEvent as ReactPointerEvent } from "react";
import { useBrowserStore } from "../stores/browserStore";

export interface MarqueeRect {
  left: number;
  top: number;
  width: number;
  height: number;
}

const NOT_A_START = "[data-entry-id],button,input,select,textarea,a,[role='checkbox'],[role='menuitem']";

export function hitIds(rect: MarqueeRect, items: { id: string; box: DOMRect }[]): string[] {
  if (rect.width < 2 && rect.height < 2) return [];
  const right = rect.left + rect.width;
  const bottom = rect.top + rect.height;
  return items.filter(({ box }) => box.left <= right && box.right >= rect.left && box.top <= bottom && box.bottom >= rect.top).map(({ id }) => id);
}

export function useMarquee(tabId: string) {
  const [rect, setRect] = useState<MarqueeRect | null>(null);
  const start = useRef<{ x: number; y: number; base: string[]; root: HTMLElement } | null>(null);

  const onPointerMove = useCallback(
    (event: PointerEvent) => {
      const from = start.current;
      if (!from) return;
      const next = {
        left: Math.min(from.x, event.clientX),
        top: Math.min(from.y, event.clientY),
        width: Math.abs(event.clientX - from.x),
        height: Math.abs(event.clientY - from.y),
      };
      setRect(next);
      const items = [...from.root.querySelectorAll<HTMLElement>("[data-entry-id]")].map((element) => ({
        id: element.dataset.entryId as string,
        box: element.getBoundingClientRect(),
      }));
      const hits = hitIds(next, items);
      if (next.width < 2 && next.height < 2) return;
      useBrowserStore.getState().setSelection(tabId, [...new Set([...from.base, ...hits])]);
    },
    [tabId],
  );

  const end = useCallback(() => {
    start.current = null;
    setRect(null);
    window.removeEventListener("pointermove", onPointerMove);
    window.removeEventListener("pointerup", end);
  }, [onPointerMove]);

  const onPointerDown = useCallback(
    (event: ReactPointerEvent<HTMLElement>) => {
      if (event.button !== 0 || (event.target as HTMLElement).closest(NOT_A_START)) return;
      const additive = event.ctrlKey || event.metaKey || event.shiftKey;
      const tab = useBrowserStore.getState().tab(tabId);
      start.current = { x: event.clientX, y: event.clientY, base: additive ? [...(tab?.selection ?? [])] : [], root: event.currentTarget };
      event.currentTarget.focus();
      window.addEventListener("pointermove", onPointerMove);
      window.addEventListener("pointerup", end);
    },
    [tabId, onPointerMove, end],
  );

  const drawn = rect && rect.width > 1 && rect.height > 1 ? rect : null;
  return { onPointerDown, marquee: drawn };
}
