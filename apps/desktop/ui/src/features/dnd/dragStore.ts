// What the drag layer draws: the chip that follows the pointer and the right-drag menu. The
// engine writes it; nothing else does.

import { create } from "zustand";
import type { DropEffect, DropTarget } from "./dropRules";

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

interface DragViewState {
  chip: DragChip | null;
  menu: RightDragMenu | null;
}

export const useDragStore = create<DragViewState>(() => ({ chip: null, menu: null }));
