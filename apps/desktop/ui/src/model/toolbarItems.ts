// The command bar's customisable items: reading the list from the settings, the width from
// which each item shows, and whether a button shows its text.

export const TOOLBAR_ITEM_IDS = [
  "new",
  "copyPath",
  "viewMenu",
  "sortMenu",
  "viewSwitcher",
  "quickLook",
  "sidebar",
  "preview",
  "details",
  "settings",
  "splitPane",
  "commandPalette",
  "batchRename",
  "powerTools",
] as const;

export type ToolbarItemId = (typeof TOOLBAR_ITEM_IDS)[number];
type ToolbarGroup = "left" | "right";

/** Window widths in CSS pixels at the default font size: 40, 48, 80 and 96 rem. */
export const BREAKPOINTS = { sm: 640, md: 768, lg: 1280, xl: 1536 } as const;

const RIGHT_GROUP = new Set<ToolbarItemId>(["quickLook", "sidebar", "preview", "details", "settings"]);
const SHOWN_FROM: Partial<Record<ToolbarItemId, number>> = {
  new: BREAKPOINTS.md,
  copyPath: BREAKPOINTS.lg,
  viewMenu: BREAKPOINTS.md,
  sortMenu: BREAKPOINTS.lg,
  splitPane: BREAKPOINTS.xl,
  commandPalette: BREAKPOINTS.xl,
  batchRename: BREAKPOINTS.xl,
  powerTools: BREAKPOINTS.xl,
};

const isItem = (value: unknown): value is ToolbarItemId => TOOLBAR_ITEM_IDS.includes(value as ToolbarItemId);

/** A missing list gives every item; otherwise unknown and repeated ids are dropped, the order kept. */
export function parseToolbarItems(list: unknown): ToolbarItemId[] {
  if (!Array.isArray(list)) return [...TOOLBAR_ITEM_IDS];
  const items: ToolbarItemId[] = [];
  for (const value of list) if (isItem(value) && !items.includes(value)) items.push(value);
  return items;
}

const itemGroup = (id: ToolbarItemId): ToolbarGroup => (RIGHT_GROUP.has(id) ? "right" : "left");
const itemShownAt = (id: ToolbarItemId, width: number): boolean => width >= (SHOWN_FROM[id] ?? 0);

/** The listed items of a group that show at this width and whose commands exist, in list order. */
export function shownItems(items: readonly ToolbarItemId[], group: ToolbarGroup, width: number, available: (id: ToolbarItemId) => boolean): ToolbarItemId[] {
  return items.filter((id) => itemGroup(id) === group && itemShownAt(id, width) && available(id));
}

export type ToolbarLabels = "auto" | "always" | "never";

export function toolbarLabels(value: unknown): ToolbarLabels {
  return value === "always" || value === "never" ? value : "auto";
}

/** Command buttons show their text only with "always"; otherwise it is their accessible label. */
export const commandShowsText = (labels: ToolbarLabels): boolean => labels === "always";

/** Menu buttons show their text unless "never"; with "auto" the New button's only from 1280 px. */
export function menuShowsText(labels: ToolbarLabels, menu: "go" | "new" | "view" | "sort", width: number): boolean {
  if (labels === "never") return false;
  return !(labels === "auto" && menu === "new" && width < BREAKPOINTS.lg);
}

/** Checking an item appends it; unchecking removes it. */
export function toggledItems(items: readonly ToolbarItemId[], id: ToolbarItemId): ToolbarItemId[] {
  return items.includes(id) ? items.filter((item) => item !== id) : [...items, id];
}

/** The list with the item at `index` swapped with its neighbour; unchanged at the ends. */
export function movedItems<T>(items: readonly T[], index: number, step: -1 | 1): T[] {
  const other = index + step;
  if (index < 0 || index >= items.length || other < 0 || other >= items.length) return [...items];
  const next = [...items];
  [next[index], next[other]] = [next[other], next[index]];
  return next;
}

/** The items not in the list, in default order. */
export const hiddenItems = (items: readonly ToolbarItemId[]): ToolbarItemId[] => TOOLBAR_ITEM_IDS.filter((id) => !items.includes(id));
