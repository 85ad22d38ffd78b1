// The ways to add a tab next to others that the tab strip offers: a new tab to the right, a
// duplicate, and a tab dropped in from another window.

import type { StoreApi } from "zustand";
import { isListingProvider } from "../../model/locations";
import { makeTab } from "../../model/tab";
import { activation, insertPosition, positionAfter } from "../../model/tabLayout";
import { defaultViewPrefs, viewPrefsOf } from "../../model/viewPrefs";
import { shownSettings } from "../../services/shownSettings";
import type { BrowserState, TabOperations } from "./browserState";

const defaults = () => defaultViewPrefs(shownSettings());

export function tabOperations(store: StoreApi<BrowserState>): TabOperations {
  const { getState: get, setState: set } = store;

  const insertAt = (position: number, made: ReturnType<typeof makeTab>) =>
    set((state) => {
      const tabs = [...state.tabs];
      tabs.splice(position, 0, made);
      return { tabs, ...activation(state, made) };
    });

  return {
    newTabToRight: (tabId) => {
      const state = get();
      const tab = state.tab(tabId);
      if (!tab) return state.createTab();
      const pane = state.tabs.filter((other) => other.pane === tab.pane);
      return state.createTab(null, { pane: tab.pane, index: pane.indexOf(tab) + 1 });
    },

    duplicateTab: (tabId) => {
      const state = get();
      const tab = state.tab(tabId);
      if (!tab) return null;
      const made = makeTab(
        {
          location: tab.location,
          title: tab.title,
          history: tab.history,
          historyIndex: tab.historyIndex,
          viewPrefs: viewPrefsOf(tab),
          pane: tab.pane,
          pinned: tab.pinned,
        },
        defaults(),
      );
      insertAt(positionAfter(state.tabs, tabId), made);
      if (isListingProvider(made.location.provider)) {
        void get().loadTab(made.id, { preserveSelection: true, loadMemory: false, recordRecent: false, recordSearch: false });
      }
      return made.id;
    },

    adoptDroppedTab: (payload, index) => {
      const state = get();
      const history = payload.history?.flatMap((entry) =>
        entry.location ? [{ location: entry.location, selection: [...(entry.selection ?? [])], anchorId: entry.anchorId ?? null }] : [],
      );
      const pane = state.splitEnabled ? state.activePane : "primary";
      const made = makeTab(
        { location: payload.location, title: payload.title, history, historyIndex: payload.historyIndex, viewPrefs: payload.viewPrefs, pane },
        defaults(),
      );
      insertAt(insertPosition(state.tabs, pane, index), made);
      if (isListingProvider(made.location.provider)) {
        void get().loadTab(made.id, {
          preserveSelection: true,
          recordRecent: made.location.provider === "local",
          recordSearch: false,
        });
      }
      return made.id;
    },
  };
}
