// The clipboard's work on a tab: its selection copied or cut, and a paste into its folder (or a
// folder given) while the tab shows a local folder.

import type { ListingEntry } from "../../model/entry";
import { useBrowserStore } from "../../stores/browserStore";
import { useClipboardStore } from "./clipboardStore";

/** The tab's selected entries in list order, else its active entry. */
export function clipboardSelection(tabId: string): ListingEntry[] {
  const store = useBrowserStore.getState();
  const tab = store.tab(tabId);
  if (!tab) return [];
  const visible = store.visibleEntries(tabId);
  if (tab.selection.length) {
    const chosen = new Set(tab.selection);
    return visible.filter((entry) => chosen.has(entry.id));
  }
  const active = visible.find((entry) => entry.id === tab.activeId);
  return active ? [active] : [];
}

export async function copyEntries(tabId: string, entries: ListingEntry[]): Promise<void> {
  const tab = useBrowserStore.getState().tab(tabId);
  if (tab) await useClipboardStore.getState().copy(tab.location, entries);
}

export async function cutEntries(tabId: string, entries: ListingEntry[]): Promise<void> {
  const tab = useBrowserStore.getState().tab(tabId);
  if (tab) await useClipboardStore.getState().cut(tab.location, entries);
}

export const copySelection = (tabId: string) => copyEntries(tabId, clipboardSelection(tabId));
export const cutSelection = (tabId: string) => cutEntries(tabId, clipboardSelection(tabId));

export async function pasteInto(tabId: string, targetFolder: string | null = null, move = false): Promise<void> {
  const tab = useBrowserStore.getState().tab(tabId);
  if (tab?.location.provider === "local") await useClipboardStore.getState().paste(targetFolder ?? tab.location.path, move);
}
