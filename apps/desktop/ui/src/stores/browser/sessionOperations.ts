// The browser state's session and window operations: the save trigger that follows every change,
// the save made at once before another window is made or changed, new windows, merging, closing
// and opening a workspace.

import type { StoreApi } from "zustand";
import { closeWindow as closeThisWindow } from "../../services/closeWindow";
import { translate } from "../../i18n/translate";
import { api } from "../../ipc/api";
import { normalizeError } from "../../ipc/errors";
import type { LocationRef } from "../../ipc/generated/records";
import { isListingProvider, type Location } from "../../model/locations";
import { cancelTabLoad } from "../../services/loadTab";
import { makeTab, type BrowserTab } from "../../model/tab";
import { defaultViewPrefs } from "../../model/viewPrefs";
import { flushViewMemorySaves } from "../../services/viewMemory";
import { notices } from "../../services/notices";
import { shownSettings } from "../../services/shownSettings";
import type { BrowserState, SessionOperations } from "./browserState";
import { createSaveTrigger } from "../../services/saveTrigger";
import { sessionChanged } from "../../model/sessionChanges";
import type { WindowSession } from "../../ipc/sessionTypes";
import { buildSession, seedOfSavedTab } from "../../model/sessionRecord";
import { workspaceSeeds } from "../../model/workspaces";

const NOTICE_MS = 2500;

const defaults = () => defaultViewPrefs(shownSettings());
const errorNotice = (error: unknown) => notices.getState().pushError(normalizeError(error));
const successNotice = (title: string) => notices.getState().push({ title, tone: "success", durationMs: NOTICE_MS });

export function sessionOperations(store: StoreApi<BrowserState>): SessionOperations {
  const { getState: get, setState: set } = store;

  const save = async () => {
    const state = get();
    if (!state.initialized || !state.tabs.length) return;
    await api.save_window_session({ windowLabel: state.windowLabel, session: buildSession(state) });
  };
  // A failed save is left for the next change to repeat.
  const trigger = createSaveTrigger(() => void save().catch(() => undefined));
  store.subscribe((next, previous) => {
    if (next.initialized && sessionChanged(next, previous)) trigger.schedule();
  });

  const saveSessionNow = async () => {
    trigger.cancel();
    flushViewMemorySaves();
    await save();
  };

  /** Replaces every tab with `tabs` in the primary pane, split off, and loads the active one. */
  const replaceTabs = (tabs: BrowserTab[], activeIndex: number) => {
    for (const tab of get().tabs) cancelTabLoad(tab);
    const active = tabs[Math.max(0, Math.min(tabs.length - 1, Math.trunc(activeIndex) || 0))];
    set({
      tabs,
      activeTabId: active.id,
      splitEnabled: false,
      activePane: "primary",
      paneActiveTabIds: { primary: active.id, secondary: null },
    });
    if (isListingProvider(active.location.provider)) {
      void get().loadTab(active.id, { preserveSelection: true, loadMemory: true, recordRecent: false, recordSearch: false });
    }
  };

  const createWindow = async (location: Location | null) => {
    await saveSessionNow();
    return api.create_tervane_window({ location: location as LocationRef | null });
  };

  return {
    saveSessionNow,

    closeWindow: async () => {
      await saveSessionNow().catch(() => undefined);
      await closeThisWindow();
    },

    openNewWindow: async () => {
      try {
        await createWindow(null);
      } catch (error) {
        errorNotice(error);
      }
    },

    moveTabToNewWindow: async (tabId) => {
      const tab = get().tab(tabId);
      if (!tab) return;
      try {
        await createWindow(tab.location);
      } catch (error) {
        errorNotice(error);
        return;
      }
      get().closeTab(tabId, { force: true });
    },

    openLocationInNewWindow: async (location) => {
      try {
        await createWindow(location);
      } catch (error) {
        errorNotice(error);
        return;
      }
      successNotice(translate("browser.openedNewWindow"));
    },

    mergeAllWindows: async () => {
      let merged: WindowSession;
      try {
        await saveSessionNow();
        merged = await api.merge_all_windows({ keepLabel: get().windowLabel });
      } catch (error) {
        errorNotice(error);
        return;
      }
      const saved = merged.tabs ?? [];
      if (!saved.length) return;
      replaceTabs(
        saved.map((tab) => makeTab(seedOfSavedTab(tab, "primary"), defaults())),
        merged.activeTabIndex ?? 0,
      );
      successNotice(translate("browser.mergedWindows"));
    },

    openWorkspace: (workspace) => {
      const seeds = workspaceSeeds(workspace);
      if (!seeds.length) return;
      replaceTabs(
        seeds.map((seed) => makeTab(seed, defaults())),
        workspace.activeIndex,
      );
    },
  };
}
