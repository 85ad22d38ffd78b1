// Widths that fit a details column to its texts, measured on a canvas where there is one.

import { columnSpec, type ColumnId } from "../model/columns";

const FIT_MAX = 800;
const CELL_FONT_PX = 12;
const HEADER_FONT_PX = 11;
const NAME_EXTRA = 34;

// Pure memoisation: one measuring canvas serves the whole page.
let context: CanvasRenderingContext2D | null | undefined;

function textWidth(text: string, fontPx: number): number {
  if (context === undefined) {
    try {
      context = document.createElement("canvas").getContext("2d");
    } catch {
      context = null;
    }
  }
  if (!context) return text.length * fontPx * 0.62;
  context.font = `${fontPx}px system-ui, sans-serif`;
  return context.measureText(text).width;
}

export function fitWidth(id: ColumnId, header: string, cells: string[]): number {
  const spec = columnSpec(id);
  const minimum = spec?.minWidth ?? 60;
  const extra = id === "name" ? NAME_EXTRA : 0;
  const widest = cells.reduce((max, text) => Math.max(max, textWidth(text, CELL_FONT_PX)), 0);
  const wanted = Math.ceil(Math.max(textWidth(header, HEADER_FONT_PX) + 30, widest + extra + 28));
  return Math.min(FIT_MAX, Math.max(minimum, wanted));
}
