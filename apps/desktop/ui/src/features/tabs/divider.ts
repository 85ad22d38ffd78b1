// The split divider's arithmetic: the ratio a pointer position gives, and the keyboard steps.

import { clampRatio } from "../../model/sessionRecord";

const DIVIDER_STEP = 0.05;
const DIVIDER_SHIFT_STEP = 0.1;

/** The primary pane's share for a pointer `offset` px from the container's start. */
export function pointerRatio(offset: number, size: number): number {
  return clampRatio(offset / Math.max(1, size));
}

const STEP_DIRECTION: Record<string, number> = { ArrowLeft: -1, ArrowUp: -1, ArrowRight: 1, ArrowDown: 1 };

/** The ratio after a key on the focused divider, or null for a key that is not a step. */
export function keyStepRatio(ratio: number, key: string, shift: boolean): number | null {
  const direction = STEP_DIRECTION[key];
  if (direction === undefined) return null;
  // Rounded to whole hundredths so that repeated steps land on the marks the session saves.
  const next = ratio + direction * (shift ? DIVIDER_SHIFT_STEP : DIVIDER_STEP);
  return clampRatio(Math.round(next * 100) / 100);
}
