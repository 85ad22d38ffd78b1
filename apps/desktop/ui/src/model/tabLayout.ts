// Where tabs stand: the interleaved list of both panes, each pane's active tab and the split.

import type { BrowserTab, PaneId } from "./tab";

export interface TabLayout {
  tabs: BrowserTab[];
  activeTabId: string | null;
  splitEnabled: boolean;
  activePane: PaneId;
  paneActiveTabIds: Record<PaneId, string | null>;
}

export const paneTabs = (tabs: readonly BrowserTab[], pane: PaneId) => tabs.filter((tab) => tab.pane === pane);

export function paneActiveTab(layout: TabLayout, pane: PaneId): BrowserTab | undefined {
  const tabs = paneTabs(layout.tabs, pane);
  return tabs.find((tab) => tab.id === layout.paneActiveTabIds[pane]) ?? tabs[tabs.length - 1];
}

/** The list position for a new tab of a pane: before the pane's tab at `index`, else after its last tab. */
export function insertPosition(tabs: readonly BrowserTab[], pane: PaneId, index?: number): number {
  const positions = tabs.flatMap((tab, position) => (tab.pane === pane ? [position] : []));
  if (!positions.length) return pane === "primary" ? 0 : tabs.length;
  if (index === undefined) return positions[positions.length - 1] + 1;
  const clamped = Math.max(0, Math.min(positions.length, index));
  return clamped < positions.length ? positions[clamped] : positions[positions.length - 1] + 1;
}

/**
 * The layout after a tab is removed, or null when no tab would remain (the caller then opens
 * a fresh Home tab). The active tab is chosen but not loaded here.
 */
export function removeTab(layout: TabLayout, id: string): TabLayout | null {
  const closing = layout.tabs.find((tab) => tab.id === id);
  if (!closing) return layout;
  const paneBefore = paneTabs(layout.tabs, closing.pane);
  const position = paneBefore.findIndex((tab) => tab.id === id);
  let tabs = layout.tabs.filter((tab) => tab.id !== id);
  if (!tabs.length) return null;
  let { splitEnabled, activePane } = layout;
  const paneActiveTabIds = { ...layout.paneActiveTabIds };
  const paneAfter = paneTabs(tabs, closing.pane);
  if (!paneAfter.length) {
    paneActiveTabIds[closing.pane] = null;
    if (closing.pane === "secondary") {
      splitEnabled = false;
      activePane = "primary";
    }
  } else if (layout.paneActiveTabIds[closing.pane] === id) {
    paneActiveTabIds[closing.pane] = (paneAfter[position] ?? paneAfter[paneAfter.length - 1]).id;
  }
  if (!paneTabs(tabs, "primary").length) {
    const formerSecondary = closing.pane === "secondary" ? null : paneActiveTabIds.secondary;
    tabs = tabs.map((tab) => ({ ...tab, pane: "primary" as const }));
    splitEnabled = false;
    activePane = "primary";
    paneActiveTabIds.primary = formerSecondary ?? tabs[0].id;
    paneActiveTabIds.secondary = null;
  }
  const next: TabLayout = { tabs, activeTabId: null, splitEnabled, activePane, paneActiveTabIds };
  const active = paneActiveTab(next, activePane) ?? paneActiveTab(next, "primary") ?? tabs[0];
  return { ...next, activeTabId: active.id, activePane: active.pane };
}

/** Moves a tab within the active pane; the other pane's tabs keep their places in the list. */
export function reorderPane(layout: TabLayout, from: number, to: number): BrowserTab[] {
  const pane = paneTabs(layout.tabs, layout.activePane);
  if (from === to || from < 0 || to < 0 || from >= pane.length || to >= pane.length) return layout.tabs;
  const moved = [...pane];
  const [tab] = moved.splice(from, 1);
  moved.splice(to, 0, tab);
  let next = 0;
  return layout.tabs.map((item) => (item.pane === layout.activePane ? moved[next++] : item));
}

/** The layout fields that make a tab the window's active tab and its pane's. */
export function activation(layout: Pick<TabLayout, "paneActiveTabIds">, tab: BrowserTab): Pick<TabLayout, "activeTabId" | "activePane" | "paneActiveTabIds"> {
  return { activeTabId: tab.id, activePane: tab.pane, paneActiveTabIds: { ...layout.paneActiveTabIds, [tab.pane]: tab.id } };
}

/** The tab a pane shows: the pane's remembered tab, else its first tab. */
export function paneShownTab(layout: TabLayout, pane: PaneId): BrowserTab | undefined {
  const tabs = paneTabs(layout.tabs, pane);
  return tabs.find((tab) => tab.id === layout.paneActiveTabIds[pane]) ?? tabs[0];
}

/** The list position right after a tab, or the end of the list for a tab not in it. */
export function positionAfter(tabs: readonly BrowserTab[], id: string): number {
  const index = tabs.findIndex((tab) => tab.id === id);
  return index < 0 ? tabs.length : index + 1;
}
