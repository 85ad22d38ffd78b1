// The window session as the back end stores it: built from the browser state for a save, and
// turned back into tabs and a split layout on a restore. A restore never drops a saved tab:
// indexes and the ratio are clamped instead.

import type { LocationRef, HistoryEntrySession as StoredHistoryEntry, WindowSession as StoredSession } from "../ipc/generated/records";
import type { HistoryEntrySession, TabSession, WindowSession } from "../ipc/sessionTypes";
import type { Location } from "./locations";
import { makeTab, refreshedHistory, type BrowserTab, type HistoryEntry, type PaneId, type TabSeed } from "./tab";
import { paneTabs, type TabLayout } from "./tabLayout";
import { VIEW_MODES, type ViewMode, type ViewPrefs } from "./viewPrefs";

export type SplitOrientation = "horizontal" | "vertical";

const SPLIT_RATIO_MIN = 0.2;
const SPLIT_RATIO_MAX = 0.8;
export const SPLIT_RATIO_DEFAULT = 0.5;
const SAVED_RATIO_DEFAULT = 50;

/** The layout fields a session saves and restores beyond the tab layout itself. */
export interface SplitFields {
  splitOrientation: SplitOrientation;
  splitRatio: number;
  linkedNavigation: boolean;
}

export type SessionLayout = TabLayout & SplitFields;

/** A ratio within 0.2 .. 0.8; anything that is not a finite number gives the middle. */
export function clampRatio(ratio: number): number {
  if (!Number.isFinite(ratio)) return SPLIT_RATIO_DEFAULT;
  return Math.min(SPLIT_RATIO_MAX, Math.max(SPLIT_RATIO_MIN, ratio));
}

const clampIndex = (index: number | undefined, length: number) => Math.max(0, Math.min(length - 1, Math.trunc(Number.isFinite(index) ? (index as number) : 0)));

function sessionHistory(tab: BrowserTab): StoredHistoryEntry[] {
  return refreshedHistory(tab).map((entry) => ({
    location: entry.location as LocationRef,
    selection: entry.selection,
    anchorId: entry.anchorId,
  }));
}

/** The session of the window as the back end keeps it. */
export function buildSession(layout: SessionLayout): StoredSession {
  const { tabs } = layout;
  const activeTabIndex = Math.max(
    0,
    tabs.findIndex((tab) => tab.id === layout.activeTabId),
  );
  const secondary = paneTabs(tabs, "secondary");
  const secondaryActive = Math.max(
    0,
    secondary.findIndex((tab) => tab.id === layout.paneActiveTabIds.secondary),
  );
  return {
    tabs: tabs.map((tab) => ({
      location: tab.location as LocationRef,
      title: tab.title,
      history: sessionHistory(tab),
      historyIndex: tab.historyIndex,
      activeView: tab.viewMode,
      pane: tab.pane,
      pinned: tab.pinned,
    })),
    activeTabIndex,
    split: {
      enabled: layout.splitEnabled,
      orientation: layout.splitOrientation,
      ratio: Math.round(layout.splitRatio * 100),
      linkedNavigation: layout.linkedNavigation,
      activePane: layout.activePane,
      secondaryActiveIndex: secondaryActive,
    },
  };
}

const isViewMode = (value: unknown): value is ViewMode => VIEW_MODES.includes(value as ViewMode);

function restoredHistory(saved: HistoryEntrySession[] | undefined): HistoryEntry[] | undefined {
  return saved?.map((entry) => ({
    location: entry.location as Location,
    selection: [...(entry.selection ?? [])],
    anchorId: entry.anchorId ?? null,
  }));
}

/** A saved tab as a tab seed: its title, history and index, view mode, pane and pin. */
export function seedOfSavedTab(saved: TabSession, pane: PaneId): TabSeed {
  const viewPrefs: Partial<ViewPrefs> = isViewMode(saved.activeView) ? { viewMode: saved.activeView } : {};
  return {
    location: saved.location as Location,
    title: saved.title,
    history: restoredHistory(saved.history),
    historyIndex: saved.historyIndex,
    viewPrefs,
    pane,
    pinned: saved.pinned ?? false,
  };
}

/**
 * The tabs and split layout of a saved session, or null when it holds no tab. Every saved tab
 * comes back; a session whose tabs are all in the secondary pane comes back in the primary one.
 */
export function restoreSession(session: WindowSession | null | undefined, defaults: ViewPrefs): SessionLayout | null {
  const saved = session?.tabs ?? [];
  if (!saved.length) return null;
  const split = session?.split ?? {};
  const anyPrimary = saved.some((tab) => tab.pane !== "secondary");
  const anySecondary = saved.some((tab) => tab.pane === "secondary");
  // The split comes back only with tabs on both sides. Without it every tab goes to the
  // primary pane: a secondary tab left behind a closed split could never be shown again.
  const splitEnabled = split.enabled === true && anyPrimary && anySecondary;
  const tabs = saved.map((tab) => makeTab(seedOfSavedTab(tab, splitEnabled && tab.pane === "secondary" ? "secondary" : "primary"), defaults));
  const savedActive = tabs[clampIndex(session?.activeTabIndex, tabs.length)];
  const primary = paneTabs(tabs, "primary");
  const secondary = paneTabs(tabs, "secondary");
  const primaryActive = savedActive.pane === "primary" ? savedActive : primary[0];
  const secondaryActive = splitEnabled ? secondary[clampIndex(split.secondaryActiveIndex, secondary.length)] : undefined;
  const activePane: PaneId = splitEnabled && split.activePane === "secondary" && secondaryActive ? "secondary" : "primary";
  const active = activePane === "secondary" ? secondaryActive! : primaryActive;
  return {
    tabs,
    activeTabId: active.id,
    splitEnabled,
    activePane,
    paneActiveTabIds: { primary: primaryActive.id, secondary: secondaryActive?.id ?? null },
    splitOrientation: split.orientation === "vertical" ? "vertical" : "horizontal",
    splitRatio: clampRatio((split.ratio ?? SAVED_RATIO_DEFAULT) / 100),
    linkedNavigation: split.linkedNavigation === true,
  };
}
