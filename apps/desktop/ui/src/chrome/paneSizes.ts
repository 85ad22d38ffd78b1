// The widths of the sidebar and the side panes: limits, dragging, keyboard steps, and when the
// side panes lie over the content instead of beside it.

export type ResizableRegion = "sidebar" | "preview" | "details";

export const WIDTH_LIMITS: Record<ResizableRegion, { min: number; max: number }> = {
  sidebar: { min: 180, max: 520 },
  preview: { min: 200, max: 720 },
  details: { min: 200, max: 720 },
};

/** Below this window width open side panes lie over the content. */
const OVERLAY_BELOW_WIDTH = 1100;
const KEY_STEP = 16;
const KEY_STEP_LARGE = 48;

export function clampWidth(region: ResizableRegion, width: number): number {
  const { min, max } = WIDTH_LIMITS[region];
  return Math.min(max, Math.max(min, Math.round(width)));
}

/** The sidebar grows to the right, the side panes (on the right edge) to the left. */
export function draggedWidth(region: ResizableRegion, startWidth: number, movedX: number): number {
  return clampWidth(region, region === "sidebar" ? startWidth + movedX : startWidth - movedX);
}

/** The width a key press on the resizer gives, or null for keys it does not handle. */
export function keyedWidth(region: ResizableRegion, width: number, key: string, shift: boolean): number | null {
  const step = shift ? KEY_STEP_LARGE : KEY_STEP;
  const widen = region === "sidebar" ? "ArrowRight" : "ArrowLeft";
  const narrow = region === "sidebar" ? "ArrowLeft" : "ArrowRight";
  if (key === widen) return clampWidth(region, width + step);
  if (key === narrow) return clampWidth(region, width - step);
  if (key === "Home") return WIDTH_LIMITS[region].min;
  if (key === "End") return WIDTH_LIMITS[region].max;
  return null;
}

export const panesOverlay = (windowWidth: number, anyPaneOpen: boolean): boolean => anyPaneOpen && windowWidth < OVERLAY_BELOW_WIDTH;
