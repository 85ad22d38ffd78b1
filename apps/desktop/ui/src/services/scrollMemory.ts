// Scroll positions of the folder views, per tab, history position, location and view, so that
// going back to a folder in the same view returns to where the user was.

interface ScrollSpot {
  top: number;
  left: number;
}

const spots = new Map<string, ScrollSpot>();

export function scrollKey(tab: { id: string; historyIndex: number; location: { provider: string; path: string }; viewMode: string }): string {
  return [tab.id, tab.historyIndex, tab.location.provider, tab.location.path, tab.viewMode].join("\n");
}

export function rememberScroll(key: string, spot: ScrollSpot): void {
  spots.set(key, spot);
}

export function recalledScroll(key: string): ScrollSpot | undefined {
  return spots.get(key);
}

/** For tests: forgets every position, as a new window would. */
export function resetScrollMemory(): void {
  spots.clear();
}

/** Forgets the positions of a closed tab. */
export function forgetTabScroll(tabId: string): void {
  for (const key of spots.keys()) if (key.startsWith(`${tabId}\n`)) spots.delete(key);
}
