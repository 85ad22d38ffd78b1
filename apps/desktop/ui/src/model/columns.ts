// The details columns in their default order, with widths, alignment and the sort key a header
// click applies.

import type { SortKey } from "./sortEntries";

export type ColumnId =
  | "name"
  | "modified"
  | "kind"
  | "size"
  | "created"
  | "added"
  | "tags"
  | "dimensions"
  | "duration"
  | "path"
  | "extension"
  | "comments"
  | "title"
  | "author"
  | "album"
  | "compressedSize"
  | "ratio";

interface ColumnSpec {
  id: ColumnId;
  width: number;
  minWidth: number;
  align: "left" | "right";
  sort: SortKey | null;
  visible: boolean;
}

export interface DetailsColumn {
  id: ColumnId;
  width: number;
  visible: boolean;
}

const spec = (id: ColumnId, width: number, minWidth: number, align: "left" | "right", sort: SortKey | null, visible: boolean): ColumnSpec => ({
  id,
  width,
  minWidth,
  align,
  sort,
  visible,
});

export const COLUMN_SPECS: readonly ColumnSpec[] = [
  spec("name", 320, 160, "left", "name", true),
  spec("modified", 170, 110, "left", "modified", true),
  spec("kind", 150, 90, "left", "kind", true),
  spec("size", 100, 70, "right", "size", true),
  spec("created", 170, 110, "left", "created", false),
  spec("added", 170, 110, "left", "added", false),
  spec("tags", 120, 80, "left", "tags", false),
  spec("dimensions", 120, 80, "left", "dimensions", false),
  spec("duration", 90, 70, "right", "duration", false),
  spec("path", 240, 120, "left", "path", false),
  spec("extension", 90, 60, "left", "extension", false),
  spec("comments", 180, 100, "left", null, false),
  spec("title", 160, 90, "left", null, false),
  spec("author", 140, 90, "left", null, false),
  spec("album", 140, 90, "left", null, false),
  spec("compressedSize", 115, 80, "right", "compressedSize", false),
  spec("ratio", 70, 60, "right", "ratio", false),
];

const SPEC_BY_ID = new Map(COLUMN_SPECS.map((column) => [column.id, column]));
export const MAX_COLUMN_WIDTH = 900;

export function columnSpec(id: string): ColumnSpec | undefined {
  return SPEC_BY_ID.get(id as ColumnId);
}

export function defaultColumns(): DetailsColumn[] {
  return COLUMN_SPECS.map(({ id, width, visible }) => ({ id, width, visible }));
}

const ARCHIVE_VISIBLE = new Set<ColumnId>(["name", "size", "compressedSize", "ratio", "modified", "kind"]);

export function archiveColumns(): DetailsColumn[] {
  return COLUMN_SPECS.map(({ id, width }) => ({ id, width, visible: ARCHIVE_VISIBLE.has(id) }));
}

const clamp = (value: number, low: number, high: number) => Math.min(high, Math.max(low, value));

/** Known ids once each, widths clamped, missing columns appended, and name always visible. */
export function normalizeColumns(list: unknown): DetailsColumn[] {
  if (!Array.isArray(list)) return defaultColumns();
  const seen = new Set<ColumnId>();
  const columns: DetailsColumn[] = [];
  for (const item of list) {
    if (typeof item !== "object" || item === null) continue;
    const { id, width, visible } = item as Record<string, unknown>;
    const known = typeof id === "string" ? columnSpec(id) : undefined;
    if (!known || seen.has(known.id)) continue;
    seen.add(known.id);
    columns.push({
      id: known.id,
      width: typeof width === "number" && Number.isFinite(width) ? clamp(Math.round(width), known.minWidth, MAX_COLUMN_WIDTH) : known.width,
      visible: visible !== false,
    });
  }
  for (const column of COLUMN_SPECS) {
    if (!seen.has(column.id)) columns.push({ id: column.id, width: column.width, visible: column.visible });
  }
  for (const column of columns) if (column.id === "name") column.visible = true;
  return columns;
}

/** The columns a details view draws: the visible ones in stored order, name first if it was not shown. */
interface ColumnLayout {
  name: number;
  widths: Record<string, number>;
}

/**
 * The shown columns laid out in `available` px: room to spare goes to the name column; when
 * room is short the name column gives way first, down to its minimum, then the others shrink
 * in proportion toward theirs, so a narrower view keeps every column readable. Only below the
 * sum of the minimums does the view scroll sideways.
 */
export function reflowColumns(shown: readonly DetailsColumn[], widths: Record<string, number>, available: number): ColumnLayout {
  const minimum = (id: string) => columnSpec(id)?.minWidth ?? 60;
  const others = shown.filter((column) => column.id !== "name");
  const width = (id: string) => widths[id] ?? columnSpec(id)?.width ?? 100;
  const otherWidth = others.reduce((sum, column) => sum + width(column.id), 0);
  const storedName = width("name");
  const laid: Record<string, number> = { ...widths };
  if (available <= 0 || storedName + otherWidth <= available) return { name: Math.max(storedName, available - otherWidth), widths: laid };
  const name = Math.max(minimum("name"), available - otherWidth);
  const over = name + otherWidth - available;
  const give = others.reduce((sum, column) => sum + Math.max(0, width(column.id) - minimum(column.id)), 0);
  if (over > 0 && give > 0) {
    const share = Math.min(1, over / give);
    for (const column of others) {
      const own = width(column.id);
      laid[column.id] = Math.floor(own - Math.max(0, own - minimum(column.id)) * share);
    }
  }
  return { name, widths: laid };
}

export function shownColumns(columns: DetailsColumn[]): DetailsColumn[] {
  const shown = columns.filter((column) => column.visible);
  if (shown.some((column) => column.id === "name")) return shown;
  const name = columns.find((column) => column.id === "name") ?? { id: "name" as const, width: 320, visible: true };
  return [name, ...shown];
}
