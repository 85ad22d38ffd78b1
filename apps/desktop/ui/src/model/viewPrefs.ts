// A tab's view preferences: defaults from the settings, validation of stored or incoming
// records, the sort toggle and zoom steps.

import type { Settings } from "../ipc/generated/records";
import { defaultColumns, normalizeColumns, type DetailsColumn } from "./columns";
import { SORT_KEYS, type SortDir, type SortKey } from "./sortEntries";

export const VIEW_MODES = ["icons", "tiles", "content", "list", "details", "columns", "rows", "gallery"] as const;
export const GROUP_KEYS = ["none", "kind", "modified", "created", "size", "tags", "firstLetter", "location"] as const;
export const ICON_SIZES = ["small", "medium", "large", "xlarge"] as const;
export const TEXT_SIZES = ["small", "medium", "large"] as const;
export const GRID_SPACINGS = ["compact", "normal", "wide"] as const;
export const LABEL_POSITIONS = ["bottom", "right"] as const;

export type ViewMode = (typeof VIEW_MODES)[number];
export type GroupKey = (typeof GROUP_KEYS)[number];
export type IconSize = (typeof ICON_SIZES)[number];
export type TextSize = (typeof TEXT_SIZES)[number];
export type GridSpacing = (typeof GRID_SPACINGS)[number];
export type LabelPosition = (typeof LABEL_POSITIONS)[number];

/** The record's fields in the order view memory stores them. */
export interface ViewPrefs {
  viewMode: ViewMode;
  iconSize: IconSize;
  textSize: TextSize;
  gridSpacing: GridSpacing;
  labelPosition: LabelPosition;
  showItemInfo: boolean;
  showIconPreview: boolean;
  relativeDates: boolean;
  calculateAllSizes: boolean;
  sortKey: SortKey;
  sortDir: SortDir;
  groupBy: GroupKey;
  stacks: boolean;
  columns: DetailsColumn[];
  columnWidth: number;
  columnWidths: Record<string, number>;
  galleryZoom: number;
}

export const VIEW_PREF_KEYS: readonly (keyof ViewPrefs)[] = [
  "viewMode",
  "iconSize",
  "textSize",
  "gridSpacing",
  "labelPosition",
  "showItemInfo",
  "showIconPreview",
  "relativeDates",
  "calculateAllSizes",
  "sortKey",
  "sortDir",
  "groupBy",
  "stacks",
  "columns",
  "columnWidth",
  "columnWidths",
  "galleryZoom",
];

/** Views that can group and stack their items. */
export const VIEW_CAPABILITIES: Record<ViewMode, { grouping: boolean; stacks: boolean }> = {
  icons: { grouping: true, stacks: true },
  tiles: { grouping: true, stacks: true },
  content: { grouping: true, stacks: false },
  list: { grouping: false, stacks: false },
  details: { grouping: true, stacks: false },
  columns: { grouping: false, stacks: false },
  rows: { grouping: false, stacks: false },
  gallery: { grouping: false, stacks: false },
};

const COLUMN_WIDTH_RANGE = [120, 640] as const;
const GALLERY_ZOOM_RANGE = [0.5, 4] as const;

const clamp = (value: number, [low, high]: readonly [number, number]) => Math.min(high, Math.max(low, value));
const oneOf = <T extends string>(values: readonly T[], value: unknown): value is T =>
  typeof value === "string" && (values as readonly string[]).includes(value);
const isFiniteNumber = (value: unknown): value is number => typeof value === "number" && Number.isFinite(value);

function pick<T extends string>(values: readonly T[], value: unknown, fallback: T): T {
  return oneOf(values, value) ? value : fallback;
}

function flag(value: unknown, fallback: boolean): boolean {
  return typeof value === "boolean" ? value : fallback;
}

export function defaultViewPrefs(settings: Settings | null): ViewPrefs {
  const views = settings?.views;
  return {
    viewMode: pick(VIEW_MODES, views?.defaultView, "details"),
    iconSize: pick(ICON_SIZES, views?.defaultIconSize, "medium"),
    textSize: pick(TEXT_SIZES, views?.defaultTextSize, "medium"),
    gridSpacing: pick(GRID_SPACINGS, views?.defaultGridSpacing, "normal"),
    labelPosition: "bottom",
    showItemInfo: flag(views?.showItemInfo, false),
    showIconPreview: flag(views?.showIconPreviews, true),
    relativeDates: flag(views?.relativeDates, true),
    calculateAllSizes: flag(views?.calculateFolderSizes, false),
    sortKey: "name",
    sortDir: "asc",
    groupBy: "none",
    stacks: false,
    columns: defaultColumns(),
    columnWidth: 240,
    columnWidths: {},
    galleryZoom: 1,
  };
}

/** The base with every valid field of the patch taken; invalid fields are ignored. */
export function mergeViewPrefs(base: ViewPrefs, patch: unknown): ViewPrefs {
  const next: ViewPrefs = { ...base, columns: base.columns.map((column) => ({ ...column })) };
  if (typeof patch !== "object" || patch === null || Array.isArray(patch)) return next;
  const p = patch as Record<string, unknown>;
  if (oneOf(VIEW_MODES, p.viewMode)) next.viewMode = p.viewMode;
  if (oneOf(SORT_KEYS, p.sortKey)) next.sortKey = p.sortKey;
  if (oneOf(GROUP_KEYS, p.groupBy)) next.groupBy = p.groupBy;
  if (oneOf(ICON_SIZES, p.iconSize)) next.iconSize = p.iconSize;
  if (oneOf(TEXT_SIZES, p.textSize)) next.textSize = p.textSize;
  if (oneOf(GRID_SPACINGS, p.gridSpacing)) next.gridSpacing = p.gridSpacing;
  if (oneOf(["asc", "desc"] as const, p.sortDir)) next.sortDir = p.sortDir;
  if (oneOf(LABEL_POSITIONS, p.labelPosition)) next.labelPosition = p.labelPosition;
  for (const key of ["stacks", "showItemInfo", "showIconPreview", "relativeDates", "calculateAllSizes"] as const) {
    if (typeof p[key] === "boolean") next[key] = p[key];
  }
  if ("columns" in p) next.columns = normalizeColumns(p.columns);
  if (isFiniteNumber(p.columnWidth)) next.columnWidth = clamp(Math.round(p.columnWidth), COLUMN_WIDTH_RANGE);
  if (typeof p.columnWidths === "object" && p.columnWidths !== null && !Array.isArray(p.columnWidths)) {
    const widths: Record<string, number> = {};
    for (const [path, width] of Object.entries(p.columnWidths)) {
      if (isFiniteNumber(width)) widths[path] = clamp(Math.round(width), COLUMN_WIDTH_RANGE);
    }
    next.columnWidths = widths;
  }
  if (isFiniteNumber(p.galleryZoom)) next.galleryZoom = clamp(p.galleryZoom, GALLERY_ZOOM_RANGE);
  return next;
}

/** The seventeen fields of a tab, in storage order. */
export function viewPrefsOf(source: ViewPrefs): ViewPrefs {
  const record = {} as Record<keyof ViewPrefs, unknown>;
  for (const key of VIEW_PREF_KEYS) record[key] = source[key];
  return record as unknown as ViewPrefs;
}

/** A click on the current ascending column turns it round; anything else sorts ascending by the key. */
export function nextSort(current: { sortKey: SortKey; sortDir: SortDir }, key: SortKey): { sortKey: SortKey; sortDir: SortDir } {
  if (key === current.sortKey && current.sortDir === "asc") return { sortKey: key, sortDir: "desc" };
  return { sortKey: key, sortDir: "asc" };
}

export type ZoomDirection = "in" | "out" | "reset";

export function zoomPrefs(prefs: Pick<ViewPrefs, "viewMode" | "iconSize" | "galleryZoom">, direction: ZoomDirection): Partial<ViewPrefs> {
  if (prefs.viewMode === "gallery") {
    const factor = direction === "in" ? 1.25 : direction === "out" ? 0.8 : 0;
    const zoom = factor === 0 ? 1 : clamp(prefs.galleryZoom * factor, GALLERY_ZOOM_RANGE);
    return { galleryZoom: Math.round(zoom * 100) / 100 };
  }
  if (direction === "reset") return { iconSize: "medium" };
  const index = ICON_SIZES.indexOf(prefs.iconSize);
  const step = direction === "in" ? 1 : -1;
  return { iconSize: ICON_SIZES[Math.min(ICON_SIZES.length - 1, Math.max(0, index + step))] };
}
