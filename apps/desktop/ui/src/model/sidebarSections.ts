// The sidebar's sections: their order from the settings and the collapsed map this machine
// keeps in local storage.

const SECTION_IDS = ["favorites", "quick", "locations", "tags", "smartFolders", "trash", "bookmarks"] as const;
export type SectionId = (typeof SECTION_IDS)[number];

export const COLLAPSED_STORAGE_KEY = "tervane.sidebar.collapsed.v1";

const isSection = (value: unknown): value is SectionId => SECTION_IDS.includes(value as SectionId);

/** The listed section ids in their order without repeats, then every missing one in default order. */
export function sectionOrder(setting: unknown): SectionId[] {
  const order: SectionId[] = [];
  if (Array.isArray(setting)) for (const value of setting) if (isSection(value) && !order.includes(value)) order.push(value);
  for (const id of SECTION_IDS) if (!order.includes(id)) order.push(id);
  return order;
}

export type CollapsedMap = Partial<Record<SectionId, boolean>>;

/** An unreadable or missing value is an empty map. */
export function readCollapsed(storage: Pick<Storage, "getItem"> | undefined): CollapsedMap {
  try {
    const parsed: unknown = JSON.parse(storage?.getItem(COLLAPSED_STORAGE_KEY) ?? "{}");
    if (!parsed || typeof parsed !== "object" || Array.isArray(parsed)) return {};
    const map: CollapsedMap = {};
    for (const [id, flag] of Object.entries(parsed)) if (isSection(id) && typeof flag === "boolean") map[id] = flag;
    return map;
  } catch {
    return {};
  }
}

/** A failed write is ignored: the map is a convenience of this machine. */
export function writeCollapsed(storage: Pick<Storage, "setItem"> | undefined, map: CollapsedMap): void {
  try {
    storage?.setItem(COLLAPSED_STORAGE_KEY, JSON.stringify(map));
  } catch {
    // Storage full or switched off.
  }
}
