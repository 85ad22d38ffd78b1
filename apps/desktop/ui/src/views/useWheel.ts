// Wheel gestures a view takes over from the page: Ctrl + wheel zooms, and in the list view
// Shift + wheel scrolls sideways. The listener is not passive so that the page does not zoom
// or scroll as well.

import { useEffect, useRef, type RefObject } from "react";
import { useBrowserStore } from "../stores/browserStore";

export function useWheel(ref: RefObject<HTMLElement | null>, tabId: string, options: { zoom: boolean; sideways: boolean }): void {
  const latest = useRef(options);
  latest.current = options;
  useEffect(() => {
    const element = ref.current;
    if (!element) return;
    const onWheel = (event: WheelEvent) => {
      const { zoom, sideways } = latest.current;
      const ctrl = event.ctrlKey || event.metaKey;
      if (ctrl && zoom && event.deltaY !== 0) {
        event.preventDefault();
        useBrowserStore.getState().zoomView(tabId, event.deltaY < 0 ? "in" : "out");
      } else if (event.shiftKey && !ctrl && sideways) {
        event.preventDefault();
        element.scrollLeft += Math.abs(event.deltaX) > Math.abs(event.deltaY) ? event.deltaX : event.deltaY;
      }
    };
    element.addEventListener("wheel", onWheel, { passive: false });
    return () => element.removeEventListener("wheel", onWheel);
  }, [ref, tabId]);
}
