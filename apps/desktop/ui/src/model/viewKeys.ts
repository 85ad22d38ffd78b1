// The movement keys of the folder views: each view has its own step per key, applied to the
// active item's place in display order and clamped to the list.

export type StepTable = Partial<Record<"ArrowUp" | "ArrowDown" | "ArrowLeft" | "ArrowRight" | "PageUp" | "PageDown", number>>;

const MOVEMENT_KEYS = ["ArrowUp", "ArrowDown", "ArrowLeft", "ArrowRight", "PageUp", "PageDown", "Home", "End"];
const BACKWARD = new Set(["ArrowUp", "ArrowLeft"]);

/** Icons and tiles: one per item sideways, a row up and down, a screen of rows per page. */
export function gridSteps(columns: number, rowsPerPage: number): StepTable {
  const page = columns * Math.max(1, rowsPerPage);
  return { ArrowLeft: -1, ArrowRight: 1, ArrowUp: -columns, ArrowDown: columns, PageUp: -page, PageDown: page };
}

export const CONTENT_STEPS: StepTable = { ArrowUp: -1, ArrowLeft: -1, ArrowDown: 1, ArrowRight: 1, PageUp: -10, PageDown: 10 };

/** List: items flow down the columns, so sideways and page keys move a whole column. */
export function listSteps(itemsPerColumn: number): StepTable {
  const column = Math.max(1, itemsPerColumn);
  return { ArrowUp: -1, ArrowDown: 1, ArrowLeft: -column, ArrowRight: column, PageUp: -column, PageDown: column };
}

export function detailsSteps(pageStep: number): StepTable {
  return { ArrowUp: -1, ArrowDown: 1, PageUp: -pageStep, PageDown: pageStep };
}

/**
 * The id a key leads to: undefined when the key is not one of the view's movement keys, null
 * for a movement key in an empty list. Without an active item, forward keys start before the
 * first item and backward keys after the last.
 */
export function movementTarget(steps: StepTable, key: string, index: number, ids: string[]): string | null | undefined {
  const step = steps[key as keyof StepTable];
  if (step === undefined && key !== "Home" && key !== "End") return undefined;
  if (!MOVEMENT_KEYS.includes(key)) return undefined;
  if (!ids.length) return null;
  const last = ids.length - 1;
  if (key === "Home") return ids[0];
  if (key === "End") return ids[last];
  const from = index < 0 ? (BACKWARD.has(key) ? last + 1 : -1) : index;
  return ids[Math.min(last, Math.max(0, from + (step as number)))];
}

/** Columns: up and down within the current column, ten rows a page; Left and Right are the view's own. */
export const COLUMN_STEPS: StepTable = { ArrowUp: -1, ArrowDown: 1, PageUp: -10, PageDown: 10 };

/** Gallery: every arrow moves one item along the filmstrip, a page is five. */
export const GALLERY_STEPS: StepTable = { ArrowLeft: -1, ArrowUp: -1, ArrowRight: 1, ArrowDown: 1, PageUp: -5, PageDown: 5 };

const TREE_ROW_HEIGHT = 26;
const TREE_HEIGHT_BEFORE_LAYOUT = 480;

/** Tree: a row per arrow, a screen of rows a page (480 px assumed before the view is laid out). */
export function treeSteps(viewHeight: number): StepTable {
  const page = Math.max(1, Math.floor((viewHeight || TREE_HEIGHT_BEFORE_LAYOUT) / TREE_ROW_HEIGHT));
  return { ArrowUp: -1, ArrowDown: 1, PageUp: -page, PageDown: page };
}
