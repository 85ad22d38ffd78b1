// Where the rename input sits: over the item's label, else over the item itself.

export interface Box {
  left: number;
  top: number;
  width: number;
  height: number;
}

const MIN_WIDTH = 140;
const MIN_HEIGHT = 22;
const SHORT_ITEM_PX = 44;
export const FALLBACK_BOX: Box = { left: 120, top: 120, width: 220, height: 26 };

/** Every placement below is widened and heightened to this floor, so none needs its own. */
function atLeast(box: Box): Box {
  return { ...box, width: Math.max(MIN_WIDTH, box.width), height: Math.max(MIN_HEIGHT, box.height) };
}

export function inputBox(label: Box | null, item: Box | null): Box {
  if (label) {
    return atLeast({ left: label.left - 2, top: label.top - 1, width: label.width + 32, height: label.height + 2 });
  }
  if (!item) return FALLBACK_BOX;
  if (item.height <= SHORT_ITEM_PX) {
    return atLeast({ left: item.left + 30, top: item.top + 2, width: item.width - 44, height: item.height - 4 });
  }
  return atLeast({ left: item.left + 2, top: item.top + item.height - 26, width: item.width - 6, height: 24 });
}
