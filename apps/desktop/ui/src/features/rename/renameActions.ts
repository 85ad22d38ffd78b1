// Renaming the item the keyboard map and the menus mean.

import { useBrowserStore } from "../../stores/browserStore";
import { startRename } from "./renameFlow";

/** Renames the active item, else the first selected one in list order. */
export function renameActiveItem(tabId: string): boolean {
  const store = useBrowserStore.getState();
  const tab = store.tab(tabId);
  if (!tab) return false;
  const chosen = new Set(tab.selection);
  const target = tab.activeId ?? store.visibleEntries(tabId).find((entry) => chosen.has(entry.id))?.id;
  return target ? startRename(tabId, target) : false;
}
