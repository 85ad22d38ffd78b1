// Keeps a view's scroll position under its tab's history position and restores it once the
// entries are all in again (a part of a streaming folder would cut the position short).

import { useEffect, useLayoutEffect, useRef, type RefObject } from "react";
import { recalledScroll, rememberScroll, scrollKey } from "../services/scrollMemory";
import type { BrowserTab } from "../model/tab";

export function useScrollMemory(scrollRef: RefObject<HTMLElement | null>, tab: BrowserTab, ready: boolean): void {
  const key = scrollKey(tab);
  const restored = useRef<string | null>(null);

  useLayoutEffect(() => {
    const element = scrollRef.current;
    if (!element || !ready || restored.current === key) return;
    restored.current = key;
    const spot = recalledScroll(key);
    if (spot) element.scrollTo({ top: spot.top, left: spot.left });
  }, [scrollRef, key, ready]);

  useEffect(() => {
    const element = scrollRef.current;
    if (!element) return;
    const save = () => {
      if (restored.current === key) rememberScroll(key, { top: element.scrollTop, left: element.scrollLeft });
    };
    element.addEventListener("scroll", save, { passive: true });
    return () => element.removeEventListener("scroll", save);
  }, [scrollRef, key]);
}
