// The drag engine's pointer session, and what the drag layer draws of it: the chip that follows
// the pointer and the right-drag menu. The engine writes it; nothing else does.

import { create } from "zustand";
import type { ListingEntry } from "../../model/entry";
import type { DraggedItem, DropEffect, DropTarget, Modifiers } from "./dropRules";

export interface DragChip {
  x: number;
  y: number;
  name: string;
  isFolder: boolean;
  count: number;
  effect: DropEffect;
  /** The refusal's message key while over a target that refuses, else null. */
  refusal: string | null;
  target: DropTarget | null;
  springCount: number;
}

export interface RightDragMenu {
  x: number;
  y: number;
  target: DropTarget;
  perform: (effect: Exclude<DropEffect, "none">) => void;
}

export interface Press {
  pointerId: number;
  button: number;
  x: number;
  y: number;
  tabId: string;
  entry: ListingEntry;
  longPressTimer: ReturnType<typeof setTimeout> | null;
  longPressed: boolean;
  /** The drag this press started was cancelled: the rest of the press starts nothing and drops nothing. */
  cancelled: boolean;
}

interface Spring {
  tabId: string;
  historyIndex: number;
  stack: string[];
}

export interface Drag {
  generation: number;
  external: boolean;
  secondary: boolean;
  pointerId: number | null;
  x: number;
  y: number;
  modifiers: Modifiers;
  tabId: string | null;
  sourceProvider: string;
  items: DraggedItem[];
  target: DropTarget | null;
  targetElement: HTMLElement | null;
  refusal: string | null;
  effect: DropEffect;
  sameVolume: boolean;
  springTimer: ReturnType<typeof setTimeout> | null;
  /** Repeats the edge scroll while the pointer rests at a scrolling edge. */
  scrollTimer: ReturnType<typeof setInterval> | null;
  spring: Spring | null;
  preview: { name: string; isFolder: boolean };
}

/**
 * Idle, pressed (a press on an item, not yet moved far), dragging (an internal drag with its
 * press, or an external one without), or a cancelled press waiting for its release. The engine
 * changes it in place: nothing draws it.
 */
interface PointerSession {
  press: Press | null;
  drag: Drag | null;
  /** Grows with every drag: timers and answers of an earlier drag compare it and change nothing. */
  generation: number;
  dragOutRunning: boolean;
  suppressContextMenu: boolean;
}

interface DragState {
  chip: DragChip | null;
  menu: RightDragMenu | null;
  session: PointerSession;
}

export const useDragStore = create<DragState>(() => ({
  chip: null,
  menu: null,
  session: { press: null, drag: null, generation: 0, dragOutRunning: false, suppressContextMenu: false },
}));

/** Whether items are being dragged in this window (the chip follows the pointer the whole time). */
export const useDragActive = () => useDragStore((state) => state.chip !== null);
