// The tab record: what a tab shows, its history, and its listing, selection and view state.

import type { ErrorRecord } from "../ipc/errors";
import type { ListingEntry } from "./entry";
import { tabTitle, type Location } from "./locations";
import type { SelectionState } from "./selection";
import { mergeViewPrefs, type ViewPrefs } from "./viewPrefs";

export type PaneId = "primary" | "secondary";

const HISTORY_LIMIT = 50;
export const CLOSED_TABS_LIMIT = 20;

export interface HistoryEntry {
  location: Location;
  selection: string[];
  anchorId: string | null;
}

interface ListingState {
  entries: ListingEntry[];
  loading: boolean;
  streaming: boolean;
  loadingStartedAt: number | null;
  error: ErrorRecord | null;
  requestId: string | null;
  selectAfterLoad: string | null;
  lastLoadedAt: number;
  folderSizes: Record<string, number>;
  collapsedGroups: string[];
  /** What the last listing of an archive said of it; the password stays in memory only. */
  archivePassword: string | null;
  archiveFormat: string | null;
  archiveEncrypted: boolean;
  archiveWarnings: string[];
  archiveRarAdapter: boolean;
}

export interface BrowserTab extends ListingState, SelectionState, ViewPrefs {
  id: string;
  title: string;
  pane: PaneId;
  pinned: boolean;
  location: Location;
  history: HistoryEntry[];
  historyIndex: number;
}

/** The fields a load of the tab's folder writes: never its place, history or pane. */
export type ListingFields = Partial<ListingState & SelectionState & ViewPrefs & Pick<BrowserTab, "title">>;

export interface ClosedTab {
  title: string;
  location: Location;
  history: HistoryEntry[];
  historyIndex: number;
  viewPrefs: ViewPrefs;
  pane: PaneId;
}

export const EMPTY_LISTING: ListingState = {
  entries: [],
  loading: false,
  streaming: false,
  loadingStartedAt: null,
  error: null,
  requestId: null,
  selectAfterLoad: null,
  lastLoadedAt: 0,
  folderSizes: {},
  collapsedGroups: [],
  archivePassword: null,
  archiveFormat: null,
  archiveEncrypted: false,
  archiveWarnings: [],
  archiveRarAdapter: false,
};

// Window-wide on purpose: tab ids key scroll and view memory, so they never repeat, even across tests.
let tabCounter = 0;

function newTabId(nowMs: number = Date.now()): string {
  tabCounter += 1;
  return `tab-${nowMs}-${tabCounter}`;
}

export interface TabSeed {
  location: Location;
  title?: string;
  history?: HistoryEntry[];
  historyIndex?: number;
  viewPrefs?: Partial<ViewPrefs>;
  pane?: PaneId;
  pinned?: boolean;
  selectAfterLoad?: string | null;
}

const copyEntry = (entry: HistoryEntry): HistoryEntry => ({ ...entry, selection: [...entry.selection] });

export function makeTab(seed: TabSeed, defaults: ViewPrefs): BrowserTab {
  const history = seed.history?.length ? seed.history.map(copyEntry) : [{ location: seed.location, selection: [], anchorId: null }];
  const index = Math.max(0, Math.min(history.length - 1, seed.historyIndex ?? history.length - 1));
  const current = history[index];
  const focus = current.anchorId ?? current.selection[current.selection.length - 1] ?? null;
  return {
    id: newTabId(),
    title: seed.title ?? tabTitle(seed.location),
    pane: seed.pane ?? "primary",
    pinned: seed.pinned ?? false,
    location: seed.location,
    history,
    historyIndex: index,
    ...EMPTY_LISTING,
    selectAfterLoad: seed.selectAfterLoad ?? null,
    selection: [...current.selection],
    anchorId: focus,
    activeId: focus,
    ...mergeViewPrefs(defaults, seed.viewPrefs ?? {}),
  };
}

/** The history with the current entry's selection and anchor taken from the tab. */
export function refreshedHistory(tab: BrowserTab): HistoryEntry[] {
  return tab.history.map((entry, index) =>
    index === tab.historyIndex ? { ...entry, selection: [...tab.selection], anchorId: tab.anchorId } : copyEntry(entry),
  );
}

/** Appends a location after the current entry, dropping forward entries and the oldest beyond the limit. */
export function pushHistory(history: HistoryEntry[], index: number, location: Location): { history: HistoryEntry[]; index: number } {
  const next = [...history.slice(0, index + 1), { location, selection: [], anchorId: null }];
  const overflow = Math.max(0, next.length - HISTORY_LIMIT);
  return { history: next.slice(overflow), index: next.length - 1 - overflow };
}

export function closedRecord(tab: BrowserTab, viewPrefs: ViewPrefs): ClosedTab {
  return {
    title: tab.title,
    location: tab.location,
    history: refreshedHistory(tab),
    historyIndex: tab.historyIndex,
    viewPrefs,
    pane: tab.pane,
  };
}
