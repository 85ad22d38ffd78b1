// Rubber-band selection: a press on empty space draws a rectangle; items whose drawn boxes it
// overlaps or touches join the base selection (the current one with Ctrl, Meta or Shift).
// The press is a small state machine (idle → drawing → idle); one effect owns the window
// listeners of a drawing session and removes them when it ends, when the view goes away or
// when the view turns to another tab mid-drag.

import { useCallback, useEffect, useReducer, type PointerEvent as ReactPointerEvent } from "react";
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

/** Where and in which tab a drawing session began; one object per session. */
interface MarqueeStart {
  tabId: string;
  x: number;
  y: number;
  base: string[];
  root: HTMLElement;
}

type MarqueeState = { phase: "idle" } | { phase: "drawing"; start: MarqueeStart; rect: MarqueeRect | null };

type MarqueeEvent = { type: "press"; start: MarqueeStart } | { type: "move"; start: MarqueeStart; rect: MarqueeRect } | { type: "end"; start: MarqueeStart };

const IDLE: MarqueeState = { phase: "idle" };

/** Events of a session other than the current one (a late move, an old tab's end) change nothing. */
function marqueeTransition(state: MarqueeState, event: MarqueeEvent): MarqueeState {
  if (event.type === "press") return { phase: "drawing", start: event.start, rect: null };
  if (state.phase !== "drawing" || state.start !== event.start) return state;
  return event.type === "move" ? { ...state, rect: event.rect } : IDLE;
}

function rectBetween(start: MarqueeStart, event: PointerEvent): MarqueeRect {
  return {
    left: Math.min(start.x, event.clientX),
    top: Math.min(start.y, event.clientY),
    width: Math.abs(event.clientX - start.x),
    height: Math.abs(event.clientY - start.y),
  };
}

function selectHits(start: MarqueeStart, rect: MarqueeRect): void {
  if (rect.width < 2 && rect.height < 2) return;
  const items = [...start.root.querySelectorAll<HTMLElement>("[data-entry-id]")].map((element) => ({
    id: element.dataset.entryId as string,
    box: element.getBoundingClientRect(),
  }));
  useBrowserStore.getState().setSelection(start.tabId, [...new Set([...start.base, ...hitIds(rect, items)])]);
}

export function useMarquee(tabId: string) {
  const [state, dispatch] = useReducer(marqueeTransition, IDLE);
  // A session belongs to the tab it began in; once the view shows another tab it is over.
  const session = state.phase === "drawing" && state.start.tabId === tabId ? state.start : null;

  useEffect(() => {
    if (!session) return;
    const onMove = (event: PointerEvent) => {
      const rect = rectBetween(session, event);
      dispatch({ type: "move", start: session, rect });
      selectHits(session, rect);
    };
    const onEnd = () => dispatch({ type: "end", start: session });
    window.addEventListener("pointermove", onMove);
    window.addEventListener("pointerup", onEnd);
    window.addEventListener("pointercancel", onEnd);
    return () => {
      window.removeEventListener("pointermove", onMove);
      window.removeEventListener("pointerup", onEnd);
      window.removeEventListener("pointercancel", onEnd);
      // Ends the session when the view turns to another tab, so that coming back does not revive it.
      dispatch({ type: "end", start: session });
    };
  }, [session]);

  const onPointerDown = useCallback(
    (event: ReactPointerEvent<HTMLElement>) => {
      if (event.button !== 0 || (event.target as HTMLElement).closest(NOT_A_START)) return;
      const additive = event.ctrlKey || event.metaKey || event.shiftKey;
      const tab = useBrowserStore.getState().tab(tabId);
      const root = event.currentTarget;
      root.focus();
      dispatch({ type: "press", start: { tabId, x: event.clientX, y: event.clientY, base: additive ? [...(tab?.selection ?? [])] : [], root } });
    },
    [tabId],
  );

  const rect = session && state.phase === "drawing" ? state.rect : null;
  const drawn = rect && rect.width > 1 && rect.height > 1 ? rect : null;
  return { onPointerDown, marquee: drawn };
}
