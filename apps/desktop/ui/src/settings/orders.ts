// The two ordered lists the settings keep as plain text: the sidebar's section order and the
// command bar's items. Unknown and repeated names are dropped when they are read.

export const SIDEBAR_SECTIONS = ["favorites", "quick", "locations", "tags", "smartFolders", "trash", "bookmarks"] as const;
export type SidebarSection = (typeof SIDEBAR_SECTIONS)[number];

export const TOOLBAR_ITEMS = [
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
export type ToolbarItem = (typeof TOOLBAR_ITEMS)[number];

/** The known names of `stored` in their stored order, each once. */
export function knownInOrder<T extends string>(stored: readonly string[], known: readonly T[]): T[] {
  const seen = new Set<string>();
  const kept: T[] = [];
  for (const name of stored) {
    if (seen.has(name) || !known.includes(name as T)) continue;
    seen.add(name);
    kept.push(name as T);
  }
  return kept;
}

/** The stored order made whole: known names first, then every missing section in default order. */
export function normalizedSectionOrder(stored: readonly string[]): SidebarSection[] {
  const kept = knownInOrder(stored, SIDEBAR_SECTIONS);
  return [...kept, ...SIDEBAR_SECTIONS.filter((section) => !kept.includes(section))];
}

/** The list with the item at `index` swapped with its neighbour; unchanged at the ends. */
export function swapped<T>(list: readonly T[], index: number, direction: -1 | 1): T[] {
  const other = index + direction;
  const next = [...list];
  if (index < 0 || index >= list.length || other < 0 || other >= list.length) return next;
  [next[index], next[other]] = [next[other], next[index]];
  return next;
}
