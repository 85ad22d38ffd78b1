// The browser store's record and the operations of its slices, as types: the store and its
// slices both import them from here, so that neither imports the other for its types.

import type { ErrorRecord } from "../../ipc/errors";
import type { WorkspaceDefinition } from "../../ipc/generated/records";
import type { BootstrapDrive, FavoriteItem, RecentItem, StandardLocation } from "../../ipc/types";
import type { ListingEntry } from "../../model/entry";
import type { Location, Provider } from "../../model/locations";
import type { PlaceNames } from "../../model/placeNames";
import type * as sel from "../../model/selection";
import type { SplitFields, SplitOrientation } from "../../model/sessionRecord";
import type { BrowserTab, ClosedTab, HistoryEntry, PaneId } from "../../model/tab";
import type { TabLayout } from "../../model/tabLayout";
import type { ViewPrefs, ZoomDirection } from "../../model/viewPrefs";
import type { LoadOptions } from "../../services/loadTab";
import type { ProviderLoader } from "../../services/listingPort";

export interface EntrySource {
  entries: () => ListingEntry[];
  resolve: (id: string) => ListingEntry | undefined;
}

export interface NavigateOptions {
  replace?: boolean;
  selectAfterLoad?: string | null;
  recordRecent?: boolean;
  recordSearch?: boolean;
  skipLinked?: boolean;
}

export interface CreateTabOptions {
  activate?: boolean;
  pane?: PaneId;
  index?: number;
  selectAfterLoad?: string | null;
}

/** Opens a link item (shortcut, alias, symlink); the links feature registers it. */
export type LinkOpener = (tabId: string, entry: ListingEntry, inArchive: boolean) => Promise<void>;

/** Marks a file while its program opens it (a cloud file downloading); answers the unmarking for a failed open, if it marked. */
export type OpenMarker = (entry: ListingEntry) => (() => void) | undefined;

export interface BrowserState extends TabLayout, SplitFields, SessionOperations, PaneOperations, TabOperations {
  windowLabel: string;
  /** Loaders of providers listed by a feature (the Trash), by provider. */
  listingLoaders: ReadonlyMap<string, ProviderLoader<LoadOptions>>;
  linkOpener: LinkOpener | null;
  openMarker: OpenMarker | null;
  platform: string;
  home: string;
  standardLocations: StandardLocation[];
  roots: BootstrapDrive[];
  favorites: FavoriteItem[];
  recents: RecentItem[];
  closedTabs: ClosedTab[];
  initialized: boolean;
  /** The start's launch request has been carried out: the window shows its layout from then on. */
  launchTaken: boolean;
  initError: ErrorRecord | null;

  init: (windowLabel: string, initialLocation: Location | null) => Promise<void>;
  navigate: (tabId: string, location: Location, options?: NavigateOptions) => Promise<void>;
  reverseNavigate: (tabId: string, direction: "back" | "forward") => Promise<void>;
  jumpToHistory: (tabId: string, index: number) => Promise<void>;
  goUp: (tabId: string) => Promise<void>;
  openEntry: (tabId: string, entry: ListingEntry) => Promise<void>;
  openSelected: (tabId: string) => Promise<void>;
  createTab: (location?: Location | null, options?: CreateTabOptions) => string;
  setActiveTab: (tabId: string) => void;
  closeTab: (tabId: string, options?: { force?: boolean }) => void;
  closeOtherTabs: (tabId: string) => void;
  closeTabsToRight: (tabId: string) => void;
  reorderTabs: (from: number, to: number) => void;
  togglePinTab: (tabId: string) => void;
  reopenClosedTab: () => string | null;
  copyPaths: (tabId: string, ids?: string[]) => Promise<void>;
  toggleFavorite: (item: { path: string; name: string; kind: string }) => Promise<void>;
  reorderFavorites: (items: FavoriteItem[]) => Promise<void>;
  refreshRecents: () => Promise<void>;

  registerListingLoader: (provider: string, loader: ProviderLoader<LoadOptions>) => () => void;
  registerLinkOpener: (opener: LinkOpener) => () => void;
  registerOpenMarker: (marker: OpenMarker) => () => void;
  loadTab: (tabId: string, options?: LoadOptions) => Promise<void>;
  refresh: (tabId: string) => Promise<void>;
  retry: (tabId: string) => Promise<void>;
  stopLoading: (tabId: string) => void;
  handleDirectoryChanged: (payload: { location?: { path?: string } }) => void;
  /** Gives the provider's places the new names wherever the window shows or remembers them. */
  renamePlaces: (provider: Provider, names: PlaceNames) => void;
  resortTabs: () => void;

  updateViewPrefs: (tabId: string, patch: Partial<ViewPrefs>, saveMemory?: boolean) => void;
  setSort: (tabId: string, key: ViewPrefs["sortKey"]) => void;
  setViewMode: (tabId: string, mode: ViewPrefs["viewMode"]) => void;
  setGroupBy: (tabId: string, key: ViewPrefs["groupBy"]) => void;
  toggleGroupCollapsed: (tabId: string, groupId: string) => void;
  setColumns: (tabId: string, columns: ViewPrefs["columns"]) => void;
  zoomView: (tabId: string, direction: ZoomDirection) => void;
  setStacks: (tabId: string, stacks: boolean) => void;
  calculateFolderSizes: (tabId: string, ids?: string[]) => Promise<void>;
  resetFolderView: (tabId: string) => void;
  resetAllFolderViews: () => Promise<void>;
  duplicateTab: (tabId: string) => string | null;
  revealInFolder: (path: string, inNewTab?: boolean) => Promise<void>;

  visibleEntries: (tabId: string) => ListingEntry[];
  registerEntrySource: (tabId: string, source: EntrySource) => () => void;
  selectOnly: (tabId: string, id: string) => void;
  toggleSelect: (tabId: string, id: string) => void;
  selectRange: (tabId: string, id: string) => void;
  selectAll: (tabId: string) => void;
  clearSelection: (tabId: string) => void;
  invertSelection: (tabId: string) => void;
  setSelection: (tabId: string, ids: string[]) => void;
  moveActiveTo: (tabId: string, id: string, extend: boolean, focusOnly?: boolean) => void;
  moveActive: (tabId: string, direction: sel.MoveDirection, extend: boolean) => string | null;

  /** Replaces one tab's fields; the loaders and views go through it. */
  patchTab: (tabId: string, patch: Partial<BrowserTab>) => void;
  tab: (tabId: string) => BrowserTab | undefined;
}

export interface SessionOperations {
  saveSessionNow: () => Promise<void>;
  closeWindow: () => Promise<void>;
  openNewWindow: () => Promise<void>;
  moveTabToNewWindow: (tabId: string) => Promise<void>;
  openLocationInNewWindow: (location: Location) => Promise<void>;
  mergeAllWindows: () => Promise<void>;
  openWorkspace: (workspace: WorkspaceDefinition) => void;
}

export interface PaneOperations {
  setActivePane: (pane: PaneId) => void;
  toggleSplitPane: () => void;
  closeSplitPane: () => void;
  setSplitOrientation: (orientation: SplitOrientation) => void;
  setSplitRatio: (ratio: number) => void;
  setLinkedNavigation: (linked: boolean) => void;
}

/** What a tab dragged between windows carries. */
export interface DroppedTab {
  location: Location;
  title?: string;
  history?: Partial<HistoryEntry>[];
  historyIndex?: number;
  viewPrefs?: Partial<ViewPrefs>;
}

export interface TabOperations {
  newTabToRight: (tabId: string) => string;
  duplicateTab: (tabId: string) => string | null;
  adoptDroppedTab: (payload: DroppedTab, index: number) => string;
}
