// Cell and row sizes of the flat folder views, from the view preferences and the viewport.

import type { GridSpacing, IconSize, LabelPosition, TextSize } from "./viewPrefs";

export const ICON_PX: Record<IconSize, number> = { small: 16, medium: 48, large: 96, xlarge: 256 };
export const TEXT_STYLE: Record<TextSize, { px: number; lines: number }> = {
  small: { px: 11, lines: 2 },
  medium: { px: 12, lines: 2 },
  large: { px: 14, lines: 3 },
};
const SPACING: Record<GridSpacing, { gap: number; padding: number }> = {
  compact: { gap: 4, padding: 8 },
  normal: { gap: 12, padding: 16 },
  wide: { gap: 24, padding: 24 },
};

export const GROUP_HEADER_PX = 32;

/** Height of an icon label block: its lines at line height 1.35, and a margin. */
function labelHeight(textSize: TextSize): number {
  const text = TEXT_STYLE[textSize];
  return Math.ceil(text.px * 1.35 * text.lines) + 8;
}

interface IconsGeometry {
  cellWidth: number;
  cellHeight: number;
  columns: number;
  rowPitch: number;
  padding: number;
  gap: number;
  icon: number;
}

export function iconsGeometry(
  prefs: { iconSize: IconSize; textSize: TextSize; gridSpacing: GridSpacing; labelPosition: LabelPosition; showItemInfo: boolean },
  viewportWidth: number,
): IconsGeometry {
  const icon = ICON_PX[prefs.iconSize];
  const text = TEXT_STYLE[prefs.textSize];
  const { gap, padding } = SPACING[prefs.gridSpacing];
  const label = labelHeight(prefs.textSize);
  const info = prefs.showItemInfo ? Math.ceil(text.px * 1.3) + 2 : 0;
  const bottom = prefs.labelPosition === "bottom";
  const cellWidth = bottom ? Math.max(icon + 28, 88) + Math.max(0, gap - 12) : Math.max(200, icon + 130);
  const cellHeight = bottom ? icon + label + info + 18 : Math.max(icon + 12, label + info + 14);
  const columns = Math.max(1, Math.floor((viewportWidth - 2 * padding + gap) / (cellWidth + gap)));
  return { cellWidth, cellHeight, columns, rowPitch: cellHeight + gap, padding, gap, icon };
}

/** Stack tiles of the icons view: a little wider than a cell, with room for the fan and the count. */
export function stacksGeometry(
  prefs: { iconSize: IconSize; textSize: TextSize; gridSpacing: GridSpacing },
  viewportWidth: number,
): { cellWidth: number; rowPitch: number; columns: number; padding: number; gap: number } {
  const icon = ICON_PX[prefs.iconSize];
  const { gap, padding } = SPACING[prefs.gridSpacing];
  const cellWidth = Math.max(icon + 44, 112) + Math.max(0, gap - 12);
  const rowPitch = icon + labelHeight(prefs.textSize) + 42 + gap;
  const columns = Math.max(1, Math.floor((viewportWidth - 2 * padding + gap) / (cellWidth + gap)));
  return { cellWidth, rowPitch, columns, padding, gap };
}

interface TilesGeometry {
  columns: number;
  tileWidth: number;
  tileHeight: number;
  rowPitch: number;
}

export const TILE_HEIGHT = 70;
const TILE_PITCH = 84;
const TILE_GAP = 12;
const TILE_MIN_WIDTH = 260;

export function tilesGeometry(viewportWidth: number): TilesGeometry {
  const usable = Math.max(160, viewportWidth - 24);
  const columns = Math.max(1, Math.floor((usable + TILE_GAP) / TILE_MIN_WIDTH));
  const tileWidth = Math.floor((usable - (columns - 1) * TILE_GAP) / columns);
  return { columns, tileWidth, tileHeight: TILE_HEIGHT, rowPitch: TILE_PITCH };
}

export const LIST_COLUMN_WIDTH = 236;
export const LIST_ITEM_HEIGHT = 24;

export function listItemsPerColumn(viewportHeight: number): number {
  return Math.max(1, Math.floor((viewportHeight - 8) / LIST_ITEM_HEIGHT));
}

export const CONTENT_ROW_HEIGHT = 64;

export function detailsRowHeight(density: string | undefined): number {
  return density === "compact" ? 24 : 28;
}

/** PageUp/PageDown step of the details view. */
export function detailsPageStep(rowHeight: number): number {
  return Math.max(1, Math.floor(480 / rowHeight));
}
