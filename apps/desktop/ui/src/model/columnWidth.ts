// The width a dragged column edge of the columns view settles on.

const COLUMN_MIN_WIDTH = 140;
const COLUMN_MAX_WIDTH = 640;

/** The width of a column whose edge was dragged `movement` px from a start width. */
export function draggedColumnWidth(start: number, movement: number): number {
  return Math.min(COLUMN_MAX_WIDTH, Math.max(COLUMN_MIN_WIDTH, Math.round(start + movement)));
}
