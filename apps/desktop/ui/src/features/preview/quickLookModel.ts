// What Quick Look shows, read from the preview store, the tab and the settings: its items, the
// current one, the selected ones, and the way each action reaches the browser.

import { useMemo } from "react";
import { useShallow } from "zustand/react/shallow";
import { api } from "../../ipc/api";
import { normalizeError } from "../../ipc/errors";
import type { ListingEntry } from "../../model/entry";
import { localLocation } from "../../model/locations";
import { isEntryVisible } from "../../model/sortEntries";
import { useBrowserStore } from "../../stores/browserStore";
import { useNotificationStore } from "../../stores/notificationStore";
import { useSettingsStore } from "../../stores/settingsStore";
import { useUiStore } from "../../stores/uiStore";
import { stepTarget, type QuickLookStep } from "./quickLookSteps";
import { previews, usePreviews } from "./windowPreviews";

export interface QuickLookModel {
  items: ListingEntry[];
  current: ListingEntry | undefined;
  selected: ListingEntry[];
  indexShown: boolean;
  virtual: boolean;
  tabId: string | null;
  /** Whether Show in Folder is offered: for virtual entries or outside local folders. */
  showInFolder: boolean;
  tabMissing: boolean;
}

export function useQuickLookModel(): QuickLookModel {
  const { mode, slideshow, tabId, virtualEntries, virtualActiveId } = usePreviews(
    useShallow((state) => ({
      mode: state.quickLookMode,
      slideshow: state.quickLookSlideshow,
      tabId: state.quickLookTabId,
      virtualEntries: state.quickLookVirtualEntries,
      virtualActiveId: state.quickLookVirtualActiveId,
    })),
  );
  const tab = useBrowserStore((state) => (tabId ? state.tabs.find((item) => item.id === tabId) : undefined));
  const platform = useBrowserStore((state) => state.platform);
  const views = useSettingsStore((state) => state.settings?.views);
  return useMemo(() => {
    const showHidden = views?.showHidden ?? false;
    const showProtected = views?.showProtectedOsFiles ?? false;
    if (virtualEntries) {
      const items = virtualEntries.filter((entry) => isEntryVisible(entry, showHidden, showProtected, platform));
      const current = items.find((entry) => entry.id === virtualActiveId) ?? items[0];
      return { items, current, selected: current ? [current] : [], indexShown: false, virtual: true, tabId: null, showInFolder: true, tabMissing: false };
    }
    if (!tab) return { items: [], current: undefined, selected: [], indexShown: false, virtual: false, tabId, showInFolder: false, tabMissing: tabId !== null };
    // The tab's listing in view order, as its view shows it (the view's entry source when it has one).
    const items = useBrowserStore.getState().visibleEntries(tab.id);
    const byId = new Map(items.map((entry) => [entry.id, entry]));
    const chosen = new Set(tab.selection);
    const currentId = tab.activeId && byId.has(tab.activeId) ? tab.activeId : tab.selection.find((id) => byId.has(id));
    return {
      items,
      current: currentId ? byId.get(currentId) : undefined,
      selected: items.filter((entry) => chosen.has(entry.id)),
      indexShown: mode === "index" && !slideshow && tab.selection.length > 1,
      virtual: false,
      tabId: tab.id,
      showInFolder: tab.location.provider !== "local",
      tabMissing: false,
    };
  }, [mode, slideshow, tab, tabId, virtualEntries, virtualActiveId, views, platform]);
}

/** Shows an item: the active virtual entry, or the tab's active item and selection. */
function goTo(model: QuickLookModel, entry: ListingEntry | undefined): void {
  if (!entry) return;
  if (model.virtual) previews.getState().setQuickLookVirtualActive(entry.id);
  else if (model.tabId) useBrowserStore.getState().selectOnly(model.tabId, entry.id);
}

export const step = (model: QuickLookModel, direction: QuickLookStep) => goTo(model, stepTarget(model.items, model.current?.id ?? null, direction));

/** Open closes Quick Look first; without a tab of its own a folder opens in the active tab and a file in its program. */
export async function openItem(model: QuickLookModel, entry: ListingEntry): Promise<void> {
  previews.getState().closeQuickLook();
  const browser = useBrowserStore.getState();
  if (!model.virtual && model.tabId) return browser.openEntry(model.tabId, entry);
  if (entry.kind === "folder") {
    if (browser.activeTabId) await browser.navigate(browser.activeTabId, localLocation(entry.id), { recordRecent: true });
    return;
  }
  try {
    await api.open_item({ path: entry.id });
    await browser.refreshRecents();
  } catch (error) {
    useNotificationStore.getState().pushError(normalizeError(error));
  }
}

/** Quick Look gives way to the Open With dialog for the file. */
export function openWithDialog(entry: ListingEntry): void {
  previews.getState().closeQuickLook();
  useUiStore.getState().openOpenWith(entry.id);
}

export function showInFolder(entry: ListingEntry): void {
  previews.getState().closeQuickLook();
  void useBrowserStore.getState().revealInFolder(entry.id);
}
