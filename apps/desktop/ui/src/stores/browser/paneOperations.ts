// The split view's operations on the browser state: the active pane, opening and closing the
// split, its orientation, ratio and linked navigation, and sending items to the other pane.

import type { StoreApi } from "zustand";
import { homeLocation, isListingProvider } from "../../model/locations";
import { cancelTabLoad } from "../../services/loadTab";
import { makeTab } from "../../model/tab";
import { activation, paneActiveTab, paneTabs } from "../../model/tabLayout";
import { defaultViewPrefs, viewPrefsOf } from "../../model/viewPrefs";
import { clampRatio } from "../../model/sessionRecord";
import { shownSettings } from "../../services/shownSettings";
import type { BrowserState, PaneOperations } from "./browserState";

const needsLoad = (tab: { entries: unknown[]; loading: boolean; error: unknown }) => !tab.entries.length && !tab.loading && !tab.error;

export function paneOperations(store: StoreApi<BrowserState>): PaneOperations {
  const { getState: get, setState: set } = store;

  const closeSplitPane = () => {
    const state = get();
    if (!state.splitEnabled) return;
    for (const tab of paneTabs(state.tabs, "secondary")) cancelTabLoad(tab);
    const tabs = state.tabs.filter((tab) => tab.pane !== "secondary");
    const primary = tabs.find((tab) => tab.id === state.paneActiveTabIds.primary) ?? tabs[0];
    set({
      tabs,
      activeTabId: primary?.id ?? null,
      splitEnabled: false,
      activePane: "primary",
      paneActiveTabIds: { primary: primary?.id ?? null, secondary: null },
    });
  };

  return {
    setActivePane: (pane) => {
      const state = get();
      if (pane === "secondary" && !state.splitEnabled) return;
      const tab = paneActiveTab(state, pane);
      if (!tab) return;
      set(activation(state, tab));
      if (isListingProvider(tab.location.provider) && needsLoad(tab)) {
        void get().loadTab(tab.id, { recordRecent: false, recordSearch: false });
      }
    },

    toggleSplitPane: () => {
      const state = get();
      if (state.splitEnabled) return closeSplitPane();
      const source = paneActiveTab(state, "primary");
      const location = source?.location ?? homeLocation();
      const made = makeTab({ location, pane: "secondary", viewPrefs: source ? viewPrefsOf(source) : undefined }, defaultViewPrefs(shownSettings()));
      set({ tabs: [...state.tabs, made], splitEnabled: true, ...activation(state, made) });
      if (isListingProvider(location.provider)) {
        void get().loadTab(made.id, { loadMemory: true, preserveSelection: false, recordRecent: false, recordSearch: false });
      }
    },

    closeSplitPane,
    setSplitOrientation: (orientation) => set({ splitOrientation: orientation }),
    setSplitRatio: (ratio) => set({ splitRatio: clampRatio(ratio) }),
    setLinkedNavigation: (linked) => set({ linkedNavigation: linked }),
  };
}
