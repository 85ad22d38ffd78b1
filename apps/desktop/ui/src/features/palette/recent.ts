// The ids of the last commands run from the palette, newest first, kept in the page's storage.

export const RECENT_KEY = "tervane.palette.recent.v1";
const RECENT_LIMIT = 8;

export function readRecent(storage: Pick<Storage, "getItem"> | undefined = globalThis.localStorage): string[] {
  try {
    const value: unknown = JSON.parse(storage?.getItem(RECENT_KEY) ?? "[]");
    return Array.isArray(value) ? value.filter((id): id is string => typeof id === "string") : [];
  } catch {
    return [];
  }
}

/** `id` put first, an earlier occurrence removed, the oldest beyond the limit dropped. */
export function withRecent(recent: readonly string[], id: string): string[] {
  return [id, ...recent.filter((other) => other !== id)].slice(0, RECENT_LIMIT);
}

/** Stores the new list; a storage that refuses just keeps nothing. */
export function rememberRecent(id: string, storage: Pick<Storage, "getItem" | "setItem"> | undefined = globalThis.localStorage): string[] {
  const next = withRecent(readRecent(storage), id);
  try {
    storage?.setItem(RECENT_KEY, JSON.stringify(next));
  } catch {
    // Without storage the list is simply not kept.
  }
  return next;
}
