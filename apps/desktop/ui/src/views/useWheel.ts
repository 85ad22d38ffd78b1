// Wheel gestures a view takes over from the page: Ctrl + wheel zooms, and in the list view
// Shift + wheel scrolls sideways. The listener is not passive so that the page does not zoom
// or scroll as well.

import { useEffect, useEffectEvent, type RefObject } from "react";
import { useBrowserStore } from "../stores/browserStore";

export function useWheel(ref: RefObject<HTMLElement | null>, tabId: string, options: { zoom: boolean; sideways: boolean }): void {
  const onWheel = useEffectEvent((event: WheelEvent, element: HTMLElement) => {
    const { zoom, sideways } = options;
    const ctrl = event.ctrlKey || event.metaKey;
    if (ctrl && zoom && event.deltaY !== 0) {
      event.preventDefault();
      useBrowserStore.getState().zoomView(tabId, event.deltaY < 0 ? "in" : "out");
    } else if (event.shiftKey && !ctrl && sideways) {
      event.preventDefault();
      element.scrollLeft += Math.abs(event.deltaX) > Math.abs(event.deltaY) ? event.deltaX : event.deltaY;
    }
  });
  useEffect(() => {
    const element = ref.current;
    if (!element) return;
    const listener = (event: WheelEvent) => onWheel(event, element);
    element.addEventListener("wheel", listener, { passive: false });
    return () => element.removeEventListener("wheel", listener);
  }, [ref]);
}
