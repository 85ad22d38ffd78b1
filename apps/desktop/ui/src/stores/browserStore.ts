// The window's navigation state: tabs with their locations, history, listing, selection and
// view options, the two panes and the recently closed tabs. Components read it through
// selectors and change it only through its operations.

import { create } from "zustand";
import { translate } from "../i18n/translate";
import { translateCount } from "../i18n/format";
import { api } from "../ipc/api";
import { normalizeError } from "../ipc/errors";
import type { LocationRef } from "../ipc/generated/records";
import type { BootstrapDrive, StandardLocation } from "../ipc/types";
import { archiveColumns } from "../model/columns";
import { decodeArchiveEntryId } from "../model/archiveEntryId";
import {
  archiveEntryPathText,
  archiveFileLocation,
  archiveFolderLocation,
  hasArchiveName,
  nestedArchiveLocation,
  outermostArchive,
} from "../model/archiveLocation";
import { archivePasswords, passwordFailure } from "../services/archivePasswords";
import type { ListingEntry } from "../model/entry";
import { homeLocation, isListingProvider, localLocation, tabTitle, type Location } from "../model/locations";
import { isMissingCommand } from "../model/missingCommand";
import { withPlaceNames } from "../model/placeNames";
import { isWindowsPlatform, parentPath, pathsEqual } from "../model/paths";
import * as sel from "../model/selection";
import { shownEntries, sortEntries } from "../model/sortEntries";
import {
  CLOSED_TABS_LIMIT,
  EMPTY_LISTING,
  closedRecord,
  makeTab,
  pushHistory,
  refreshedHistory,
  type BrowserTab,
  type PaneId,
  type TabSeed,
} from "../model/tab";
import { insertPosition, paneActiveTab, paneShownTab, removeTab, reorderPane, type TabLayout } from "../model/tabLayout";
import { defaultViewPrefs, mergeViewPrefs, nextSort, viewPrefsOf, zoomPrefs } from "../model/viewPrefs";
import { cancelTabLoad, loadTab, type LoadOptions } from "../services/loadTab";
import { scheduleViewMemorySave } from "../services/viewMemory";
import { calculateFolderSizes } from "../services/folderSizes";
import type { ListingPort } from "../services/listingPort";
import { isLinkEntry } from "../model/linkKinds";
import { forgetTabScroll } from "../services/scrollMemory";
import { notices } from "../services/notices";
import { shownOs, shownSettings } from "../services/shownSettings";
import { sessionOperations } from "./browser/sessionOperations";
import type { WindowSession } from "../ipc/sessionTypes";
import { restoreSession, SPLIT_RATIO_DEFAULT } from "../model/sessionRecord";
import { paneOperations } from "./browser/paneOperations";
import { tabOperations } from "./browser/tabOperations";
import type { BrowserState, EntrySource } from "./browser/browserState";

export type { BrowserState } from "./browser/browserState";

const settings = shownSettings;
const notice = (title: string, durationMs: number, tone: "info" | "success" = "info") => notices.getState().push({ title, tone, durationMs });
const errorNotice = (error: unknown, title?: string) => notices.getState().pushError(normalizeError(error), title);

/** The parent the back end names for "Up"; nothing, told to the user, at the top or when the asking fails. */
async function parentOrNotice<T>(ask: () => Promise<T | null>): Promise<T | null> {
  let parent: T | null;
  try {
    parent = await ask();
  } catch (error) {
    errorNotice(error);
    return null;
  }
  if (!parent) notice(translate("browser.atRoot"), 2500);
  return parent;
}

// The listing sources of the window's tabs, keyed by tab ids that never repeat; each leaves when its listing ends.
const entrySources = new Map<string, EntrySource>();

function sameLocation(a: Location, b: Location, platform: string): boolean {
  if (a.provider !== b.provider) return false;
  return a.provider === "local" ? pathsEqual(a.path, b.path, platform) : a.path === b.path;
}

/** The default location of a new tab, from the settings and the standard folders. */
function defaultTabLocation(standard: StandardLocation[]): Location {
  const general = settings()?.general;
  const id = general?.newTabLocation || general?.defaultLocation || "home";
  if (id === "home") return homeLocation();
  const known = standard.find((location) => location.id === id);
  return known ? localLocation(known.path) : homeLocation();
}

/** An archive's password serves every level of the same archive file, and nothing else. */
function keptPassword(from: BrowserTab, to: Location): string | null {
  const same = from.location.provider === "archive" && to.provider === "archive" && outermostArchive(from.location.path) === outermostArchive(to.path);
  return same ? from.archivePassword : null;
}

/** Fields a tab takes when it moves from where it is to another location. */
function resetForLocation(from: BrowserTab, location: Location): Partial<BrowserTab> {
  const local = location.provider === "local";
  return {
    ...EMPTY_LISTING,
    archivePassword: keptPassword(from, location),
    location,
    title: tabTitle(location),
    loading: local,
    streaming: local,
    folderSizes: {},
    collapsedGroups: [],
  };
}

export const useBrowserStore = create<BrowserState>((set, get, store) => {
  const patchTab = (tabId: string, patch: Partial<BrowserTab>) =>
    set((state) => ({ tabs: state.tabs.map((tab) => (tab.id === tabId ? { ...tab, ...patch } : tab)) }));
  const tab = (tabId: string) => get().tabs.find((item) => item.id === tabId);
  const listing: ListingPort = {
    tab,
    platform: () => get().platform,
    settings,
    writeListing: patchTab,
    setRecents: (recents) => set({ recents }),
    reportError: (error, title) => notices.getState().pushError(error, title),
  };
  const load = (tabId: string, options: LoadOptions) => loadTab(listing, get().listingLoaders, tabId, options);
  const defaults = () => defaultViewPrefs(settings());

  // "Up" from an archive: its parent level, or the folder on disk holding the archive file.
  const archiveUp = async (current: BrowserTab) => {
    const parent = await parentOrNotice(() => api.archive_parent_location({ location: current.location as LocationRef }));
    if (!parent) return;
    await get().navigate(current.id, parent.location, { selectAfterLoad: parent.select, recordRecent: parent.location.provider === "local" });
  };

  // Inside an archive: folders and nested archives are entered, anything else is extracted and
  // opened, asking for the password while the archive refuses the one the tab has.
  const openArchiveEntry = async (tabId: string, entry: ListingEntry) => {
    const decoded = decodeArchiveEntryId(entry.id);
    const current = tab(tabId);
    if (!decoded || !current) return;
    if (entry.kind === "folder") return get().navigate(tabId, archiveFolderLocation(current.location, decoded.inner), { recordRecent: false });
    if (hasArchiveName(entry.name, false)) return get().navigate(tabId, nestedArchiveLocation(current.location, decoded.inner), { recordRecent: false });
    let password = current.archivePassword;
    for (;;) {
      try {
        await api.open_archive_entry({ archivePath: decoded.archivePath, entry: decoded.inner, password });
        break;
      } catch (error) {
        const failure = normalizeError(error);
        const asked =
          passwordFailure(failure) && (await archivePasswords.getState().ask({ name: entry.name, wrong: passwordFailure(failure) === "wrong-password" }));
        if (!asked) {
          if (!passwordFailure(failure)) errorNotice(failure, translate("browser.errors.openFailed"));
          return;
        }
        password = asked;
        if (tab(tabId)?.location.path === current.location.path) patchTab(tabId, { archivePassword: asked });
      }
    }
    const recents = await api.get_recents().catch(() => null);
    if (recents) set({ recents });
  };

  const visibleEntries = (tabId: string): ListingEntry[] => {
    const source = entrySources.get(tabId);
    if (source) return source.entries();
    const current = tab(tabId);
    if (!current) return [];
    const views = settings()?.views;
    const showHidden = views?.showHidden ?? false;
    const showProtected = views?.showProtectedOsFiles ?? false;
    return shownEntries(current.entries, showHidden, showProtected, get().platform);
  };
  const visibleIds = (tabId: string) => visibleEntries(tabId).map((entry) => entry.id);
  const applySelection = (tabId: string, change: (current: sel.SelectionState) => sel.SelectionState) => {
    const current = tab(tabId);
    if (!current) return;
    patchTab(tabId, change({ selection: current.selection, anchorId: current.anchorId, activeId: current.activeId }));
  };

  const activate = (next: BrowserTab) =>
    set((state) => ({
      activeTabId: next.id,
      activePane: next.pane,
      paneActiveTabIds: { ...state.paneActiveTabIds, [next.pane]: next.id },
    }));

  const loadIfNeeded = (next: BrowserTab | undefined) => {
    if (!next || !isListingProvider(next.location.provider)) return;
    if (next.entries.length || next.loading || next.error) return;
    void get().loadTab(next.id, { recordRecent: next.location.provider === "local", recordSearch: false });
  };

  const insertTab = (made: BrowserTab, position: number) =>
    set((state) => {
      const tabs = [...state.tabs];
      tabs.splice(position, 0, made);
      return { tabs };
    });

  const resort = (current: BrowserTab): ListingEntry[] =>
    sortEntries(current.entries, current.sortKey, current.sortDir, settings()?.views?.keepFoldersOnTop ?? true);

  return {
    windowLabel: "main",
    listingLoaders: new Map(),
    linkOpener: null,
    openMarker: null,
    platform: "windows",
    home: "",
    standardLocations: [],
    roots: [],
    favorites: [],
    recents: [],
    tabs: [],
    activeTabId: null,
    closedTabs: [],
    initialized: false,
    launchTaken: false,
    initError: null,
    splitEnabled: false,
    activePane: "primary",
    paneActiveTabIds: { primary: null, secondary: null },
    splitOrientation: "horizontal",
    splitRatio: SPLIT_RATIO_DEFAULT,
    linkedNavigation: false,

    patchTab,
    tab,
    ...sessionOperations(store),
    ...paneOperations(store),
    ...tabOperations(store),

    init: async (windowLabel, initialLocation) => {
      if (get().initialized && get().windowLabel === windowLabel) return;
      let bootstrap;
      try {
        bootstrap = await api.get_browser_bootstrap({ windowLabel });
      } catch (error) {
        if (!isMissingCommand(error)) {
          set({ initError: normalizeError(error), initialized: false });
          return;
        }
        // A back end without browser data: the window starts with nothing remembered.
        const os = shownOs();
        bootstrap = {
          platform: os === "windows" ? "windows" : (os ?? "linux"),
          home: "",
          standardLocations: [],
          roots: [],
          favorites: [],
          recents: [],
          session: null,
        };
      }
      const first = makeTab({ location: initialLocation ?? homeLocation() }, defaults());
      const layout = restoreSession(bootstrap.session as WindowSession | null, defaults()) ?? {
        tabs: [first],
        activeTabId: first.id,
        activePane: "primary",
        paneActiveTabIds: { primary: first.id, secondary: null },
        splitEnabled: false,
        splitOrientation: "horizontal",
        splitRatio: SPLIT_RATIO_DEFAULT,
        linkedNavigation: false,
      };
      set({
        windowLabel,
        platform: bootstrap.platform,
        home: bootstrap.home,
        standardLocations: bootstrap.standardLocations,
        roots: bootstrap.roots as BootstrapDrive[],
        favorites: bootstrap.favorites,
        recents: bootstrap.recents,
        ...layout,
        initialized: true,
        initError: null,
      });
      const shown = layout.splitEnabled ? (["primary", "secondary"] as const) : (["primary"] as const);
      for (const pane of shown) {
        const visible = paneShownTab(get(), pane);
        if (!visible || !isListingProvider(visible.location.provider)) continue;
        await get().loadTab(visible.id, { preserveSelection: true, loadMemory: true, recordRecent: visible.id === get().activeTabId });
      }
    },

    navigate: async (tabId, location, options = {}) => {
      const current = tab(tabId);
      if (!current) return;
      const { platform } = get();
      if (!options.replace && sameLocation(current.location, location, platform)) {
        const target = options.selectAfterLoad;
        if (target) {
          const match = current.entries.find((entry) => pathsEqual(entry.id, target, platform) || pathsEqual(entry.name, target, platform));
          if (match) patchTab(tabId, sel.selectOnly(match.id));
        }
        return;
      }
      let history = refreshedHistory(current);
      let historyIndex = current.historyIndex;
      const bothLocal = current.location.provider === "local" && location.provider === "local";
      if (!options.replace && bothLocal && pathsEqual(parentPath(location.path, platform), current.location.path, platform)) {
        history[historyIndex] = { ...history[historyIndex], selection: [location.path], anchorId: location.path };
      }
      if (options.replace) {
        history[historyIndex] = { location, selection: [], anchorId: null };
      } else {
        ({ history, index: historyIndex } = pushHistory(history, historyIndex, location));
      }
      const enteringArchive = location.provider === "archive" && current.location.provider !== "archive";
      cancelTabLoad(current);
      patchTab(tabId, {
        ...resetForLocation(current, location),
        history,
        historyIndex,
        ...sel.EMPTY_SELECTION,
        selectAfterLoad: options.selectAfterLoad ?? null,
        ...(enteringArchive ? { columns: archiveColumns() } : {}),
      });
      await get().loadTab(tabId, {
        preserveSelection: false,
        loadMemory: true,
        selectAfterLoad: options.selectAfterLoad ?? undefined,
        recordRecent: options.recordRecent ?? true,
        recordSearch: options.recordSearch ?? true,
      });
      const state = get();
      if (!state.splitEnabled || !state.linkedNavigation || options.skipLinked) return;
      const moved = tab(tabId);
      const other = moved && paneActiveTab(state, moved.pane === "primary" ? "secondary" : "primary");
      if (other && other.id !== tabId) {
        await get().navigate(other.id, location, { recordRecent: false, recordSearch: false, skipLinked: true });
      }
    },

    reverseNavigate: async (tabId, direction) => {
      const current = tab(tabId);
      if (!current) return;
      const index = current.historyIndex + (direction === "back" ? -1 : 1);
      if (index < 0 || index >= current.history.length) return;
      await get().jumpToHistory(tabId, index);
    },

    jumpToHistory: async (tabId, index) => {
      const current = tab(tabId);
      if (!current || index < 0 || index >= current.history.length || index === current.historyIndex) return;
      const history = refreshedHistory(current);
      const entry = history[index];
      cancelTabLoad(current);
      const focus = entry.anchorId ?? entry.selection[entry.selection.length - 1] ?? null;
      patchTab(tabId, {
        ...resetForLocation(current, entry.location),
        history,
        historyIndex: index,
        selection: [...entry.selection],
        anchorId: entry.anchorId,
        activeId: focus,
      });
      await get().loadTab(tabId, { preserveSelection: true, loadMemory: true, recordRecent: false, recordSearch: false });
    },

    goUp: async (tabId) => {
      const current = tab(tabId);
      if (current?.location.provider === "archive") return archiveUp(current);
      if (!current || current.location.provider !== "local") return;
      const parent = await parentOrNotice(() => api.local_parent_location({ location: current.location as LocationRef }));
      if (!parent) return;
      await get().navigate(tabId, parent, { selectAfterLoad: current.location.path });
    },

    openEntry: async (tabId, entry) => {
      const opener = get().linkOpener;
      const inArchive = tab(tabId)?.location.provider === "archive";
      if (isLinkEntry(entry) && opener) {
        await opener(tabId, entry, inArchive);
        return;
      }
      if (inArchive) return openArchiveEntry(tabId, entry);
      if (entry.kind === "folder") {
        await get().navigate(tabId, localLocation(entry.id), { recordRecent: true });
        return;
      }
      if (hasArchiveName(entry.name, true)) {
        await get().navigate(tabId, archiveFileLocation(entry.id), { recordRecent: false });
        return;
      }
      const unmark = get().openMarker?.(entry);
      try {
        await api.open_item({ path: entry.id });
      } catch (error) {
        unmark?.();
        errorNotice(error, translate("browser.errors.openFailed"));
        return;
      }
      // The back end recorded the file as recent.
      void get().refreshRecents();
    },

    openSelected: async (tabId) => {
      const current = tab(tabId);
      if (!current) return;
      const target = current.activeId ?? (current.selection.length === 1 ? current.selection[0] : null);
      if (!target) return;
      const entry = current.entries.find((item) => item.id === target) ?? entrySources.get(tabId)?.resolve(target);
      if (entry) await get().openEntry(tabId, entry);
    },

    createTab: (location, options = {}) => {
      const state = get();
      const pane: PaneId =
        options.pane === "secondary" && state.splitEnabled
          ? "secondary"
          : options.pane === "primary"
            ? "primary"
            : state.splitEnabled
              ? state.activePane
              : "primary";
      const made = makeTab({ location: location ?? defaultTabLocation(state.standardLocations), pane, selectAfterLoad: options.selectAfterLoad }, defaults());
      insertTab(made, insertPosition(state.tabs, pane, options.index));
      if (options.activate ?? true) {
        activate(made);
        if (isListingProvider(made.location.provider)) {
          void get().loadTab(made.id, { recordRecent: true, selectAfterLoad: options.selectAfterLoad ?? undefined });
        }
      }
      return made.id;
    },

    setActiveTab: (tabId) => {
      const next = tab(tabId);
      const state = get();
      if (!next || (state.activeTabId === tabId && state.activePane === next.pane)) return;
      activate(next);
      loadIfNeeded(next);
    },

    closeTab: (tabId, options = {}) => {
      const closing = tab(tabId);
      if (!closing) return;
      if (closing.pinned && !options.force) {
        notice(translate("phase14.tabs.pinnedCloseBlocked"), 2000);
        return;
      }
      cancelTabLoad(closing);
      forgetTabScroll(tabId);
      const record = closedRecord(closing, viewPrefsOf(closing));
      set((state) => ({ closedTabs: [...state.closedTabs, record].slice(-CLOSED_TABS_LIMIT) }));
      const layout = removeTab(get(), tabId);
      if (!layout) {
        const home = makeTab({ location: homeLocation() }, defaults());
        set({
          tabs: [home],
          activeTabId: home.id,
          splitEnabled: false,
          activePane: "primary",
          paneActiveTabIds: { primary: home.id, secondary: null },
        });
        return;
      }
      set(layout);
      loadIfNeeded(tab(layout.activeTabId ?? ""));
    },

    closeOtherTabs: (tabId) => {
      const keep = tab(tabId);
      if (!keep) return;
      for (const other of get().tabs) {
        if (other.id !== tabId && other.pane === keep.pane && !other.pinned) cancelTabLoad(other);
      }
      set((state) => ({
        tabs: state.tabs.filter((other) => other.id === tabId || other.pane !== keep.pane || other.pinned),
      }));
      activate(keep);
    },

    closeTabsToRight: (tabId) => {
      const keep = tab(tabId);
      if (!keep) return;
      const state = get();
      const pane = state.tabs.filter((other) => other.pane === keep.pane);
      const removed = new Set(
        pane
          .slice(pane.indexOf(keep) + 1)
          .filter((other) => !other.pinned)
          .map((other) => other.id),
      );
      for (const other of state.tabs) if (removed.has(other.id)) cancelTabLoad(other);
      const tabs = state.tabs.filter((other) => !removed.has(other.id));
      const paneActiveTabIds = { ...state.paneActiveTabIds };
      if (removed.has(paneActiveTabIds[keep.pane] ?? "")) paneActiveTabIds[keep.pane] = keep.id;
      const layout: TabLayout = { ...state, tabs, paneActiveTabIds };
      const activeTabId = state.activeTabId && !removed.has(state.activeTabId) ? state.activeTabId : (paneActiveTab(layout, keep.pane)?.id ?? tabs[0].id);
      set({ tabs, paneActiveTabIds, activeTabId });
    },

    reorderTabs: (from, to) => set((state) => ({ tabs: reorderPane(state, from, to) })),

    togglePinTab: (tabId) => {
      const current = tab(tabId);
      if (current) patchTab(tabId, { pinned: !current.pinned });
    },

    reopenClosedTab: () => {
      const state = get();
      const record = state.closedTabs[state.closedTabs.length - 1];
      if (!record) return null;
      const seed: TabSeed = {
        location: record.location,
        title: record.title,
        history: record.history,
        historyIndex: record.historyIndex,
        viewPrefs: record.viewPrefs,
        pane: record.pane === "secondary" && state.splitEnabled ? "secondary" : "primary",
      };
      const made = makeTab(seed, defaults());
      set({ tabs: [...state.tabs, made], closedTabs: state.closedTabs.slice(0, -1) });
      activate(made);
      if (isListingProvider(made.location.provider)) {
        void get().loadTab(made.id, { preserveSelection: true, loadMemory: false, recordRecent: false, recordSearch: false });
      }
      return made.id;
    },

    copyPaths: async (tabId, ids) => {
      const current = tab(tabId);
      if (!current) return;
      const chosen = ids?.length ? ids : current.selection.length ? current.selection : current.activeId ? [current.activeId] : [];
      let text: string;
      // Inside an archive an entry's id is opaque: its path text is the archive's and the entry's.
      const archived = (id: string) => {
        const decoded = current.location.provider === "archive" ? decodeArchiveEntryId(id) : null;
        return decoded ? archiveEntryPathText(decoded.archivePath, decoded.inner, isWindowsPlatform(get().platform)) : id;
      };
      if (chosen.length) text = chosen.map(archived).join("\n");
      else if (current.location.provider === "local") text = current.location.path;
      else return;
      await navigator.clipboard?.writeText(text).catch(() => undefined);
      const count = Math.max(1, chosen.length);
      notice(count > 1 ? translateCount("browser.copiedPaths", count) : translate("browser.copiedPath"), 2500, "success");
    },

    toggleFavorite: async (item) => {
      const { favorites, platform } = get();
      const pinned = favorites.some((favorite) => pathsEqual(favorite.path, item.path, platform));
      const next = pinned
        ? favorites.filter((favorite) => !pathsEqual(favorite.path, item.path, platform))
        : [{ id: item.path, path: item.path, name: item.name, kind: item.kind }, ...favorites];
      try {
        set({ favorites: await api.set_favorites({ items: next }) });
      } catch (error) {
        errorNotice(error);
        return;
      }
      notice(translate(pinned ? "browser.unpinned" : "browser.pinned", { name: item.name }), 2500, "success");
    },
    reorderFavorites: async (items) => {
      try {
        set({ favorites: await api.set_favorites({ items }) });
      } catch (error) {
        errorNotice(error);
      }
    },
    refreshRecents: async () => {
      try {
        set({ recents: await api.get_recents() });
      } catch (error) {
        errorNotice(error);
      }
    },

    registerListingLoader: (provider, loader) => {
      set((state) => ({ listingLoaders: new Map(state.listingLoaders).set(provider, loader) }));
      return () =>
        set((state) => {
          if (state.listingLoaders.get(provider) !== loader) return state;
          const loaders = new Map(state.listingLoaders);
          loaders.delete(provider);
          return { listingLoaders: loaders };
        });
    },
    registerLinkOpener: (opener) => {
      set({ linkOpener: opener });
      return () => {
        if (get().linkOpener === opener) set({ linkOpener: null });
      };
    },
    registerOpenMarker: (marker) => {
      set({ openMarker: marker });
      return () => {
        if (get().openMarker === marker) set({ openMarker: null });
      };
    },
    loadTab: (tabId, options) => load(tabId, options ?? {}),
    refresh: (tabId) => load(tabId, { preserveSelection: true, recordRecent: false }),
    retry: (tabId) => load(tabId, { preserveSelection: false, recordRecent: true }),
    stopLoading: (tabId) => {
      const current = tab(tabId);
      if (!current?.requestId) return;
      cancelTabLoad(current);
      // A stopped search keeps its results view (marked cancelled there), found rows or none.
      const search = current.location.provider === "search" || current.location.provider === "smart-folder";
      patchTab(tabId, {
        loading: false,
        streaming: false,
        requestId: null,
        error:
          current.entries.length || search
            ? current.error
            : { code: "CANCELLED", message: translate("browser.errors.cancelled"), retryable: true, location: current.location.path },
      });
    },
    handleDirectoryChanged: (payload) => {
      const path = payload.location?.path;
      if (typeof path !== "string") return;
      for (const current of get().tabs) {
        const local = current.location.provider === "local" && pathsEqual(current.location.path, path, get().platform);
        if (local || current.location.provider === "tag") void get().refresh(current.id);
      }
    },
    renamePlaces: (provider, names) =>
      set((state) => {
        const tabs = state.tabs.map((current) => withPlaceNames(current, provider, names));
        const closedTabs = state.closedTabs.map((closed) => withPlaceNames(closed, provider, names));
        const same = tabs.every((current, index) => current === state.tabs[index]) && closedTabs.every((closed, index) => closed === state.closedTabs[index]);
        return same ? state : { tabs, closedTabs };
      }),
    resortTabs: () =>
      set((state) => ({
        tabs: state.tabs.map((current) =>
          ["search", "smart-folder", "gallery"].includes(current.location.provider) ? current : { ...current, entries: resort(current) },
        ),
      })),

    updateViewPrefs: (tabId, patch, saveMemory = true) => {
      const current = tab(tabId);
      if (!current) return;
      const prefs = mergeViewPrefs(viewPrefsOf(current), patch);
      const next = { ...current, ...prefs };
      patchTab(tabId, { ...prefs, entries: resort(next) });
      if (saveMemory && current.location.provider === "local" && current.location.path) {
        scheduleViewMemorySave(tabId, current.location.path, prefs);
      }
      if (prefs.calculateAllSizes && (!current.calculateAllSizes || !Object.keys(current.folderSizes).length)) {
        void calculateFolderSizes(listing, tabId);
      }
    },
    setSort: (tabId, key) => {
      const current = tab(tabId);
      if (current) get().updateViewPrefs(tabId, nextSort(current, key));
    },
    setViewMode: (tabId, mode) => get().updateViewPrefs(tabId, { viewMode: mode }),
    setGroupBy: (tabId, key) => {
      patchTab(tabId, { collapsedGroups: [] });
      get().updateViewPrefs(tabId, { groupBy: key });
    },
    toggleGroupCollapsed: (tabId, groupId) => {
      const current = tab(tabId);
      if (!current) return;
      const collapsed = current.collapsedGroups.includes(groupId)
        ? current.collapsedGroups.filter((id) => id !== groupId)
        : [...current.collapsedGroups, groupId];
      patchTab(tabId, { collapsedGroups: collapsed });
    },
    setColumns: (tabId, columns) => get().updateViewPrefs(tabId, { columns }),
    zoomView: (tabId, direction) => {
      const current = tab(tabId);
      if (current) get().updateViewPrefs(tabId, zoomPrefs(current, direction));
    },
    setStacks: (tabId, stacks) => get().updateViewPrefs(tabId, { stacks }),
    calculateFolderSizes: (tabId, ids) => calculateFolderSizes(listing, tabId, ids),

    resetFolderView: (tabId) => {
      const current = tab(tabId);
      if (!current) return;
      if (current.location.provider === "local" && current.location.path) {
        api.remove_view_memory({ provider: "local", path: current.location.path }).catch(() => undefined);
      }
      const prefs = defaults();
      patchTab(tabId, { ...prefs, entries: resort({ ...current, ...prefs }), folderSizes: {}, collapsedGroups: [] });
      notice(translate("browser.viewOptions.resetFolder"), 2500);
    },
    resetAllFolderViews: async () => {
      try {
        await api.reset_all_view_memory();
      } catch (error) {
        errorNotice(error);
        return;
      }
      const prefs = defaults();
      set((state) => ({
        tabs: state.tabs.map((current) => {
          const next = { ...current, ...prefs, folderSizes: {}, collapsedGroups: [] };
          return { ...next, entries: resort(next) };
        }),
      }));
      notice(translate("browser.viewOptions.resetAll"), 2500);
    },

    duplicateTab: (tabId) => {
      const source = tab(tabId);
      if (!source) return null;
      const made = makeTab(
        {
          location: source.location,
          title: source.title,
          history: refreshedHistory(source),
          historyIndex: source.historyIndex,
          viewPrefs: viewPrefsOf(source),
          pane: source.pane,
          pinned: source.pinned,
        },
        defaults(),
      );
      insertTab(made, get().tabs.indexOf(source) + 1);
      activate(made);
      if (isListingProvider(made.location.provider)) {
        void get().loadTab(made.id, { preserveSelection: true, loadMemory: false, recordRecent: false, recordSearch: false });
      }
      return made.id;
    },
    revealInFolder: async (path, inNewTab = false) => {
      let parent: LocationRef | null;
      try {
        parent = await api.local_parent_location({ location: localLocation(path) as LocationRef });
      } catch (error) {
        errorNotice(error);
        return;
      }
      if (!parent) return;
      if (inNewTab) {
        get().createTab(parent, { activate: true, selectAfterLoad: path });
        return;
      }
      const target = get().activeTabId ?? get().tabs[0]?.id;
      if (target) await get().navigate(target, parent, { selectAfterLoad: path });
    },

    visibleEntries,
    registerEntrySource: (tabId, source) => {
      entrySources.set(tabId, source);
      return () => {
        if (entrySources.get(tabId) === source) entrySources.delete(tabId);
      };
    },
    selectOnly: (tabId, id) => applySelection(tabId, () => sel.selectOnly(id)),
    toggleSelect: (tabId, id) => applySelection(tabId, (current) => sel.toggleSelect(current, id)),
    selectRange: (tabId, id) => applySelection(tabId, (current) => sel.selectRange(current, visibleIds(tabId), id)),
    selectAll: (tabId) => applySelection(tabId, () => sel.selectAll(visibleIds(tabId))),
    clearSelection: (tabId) => applySelection(tabId, () => sel.EMPTY_SELECTION),
    invertSelection: (tabId) => applySelection(tabId, (current) => sel.invertSelection(current, visibleIds(tabId))),
    setSelection: (tabId, ids) => applySelection(tabId, () => sel.setSelection(ids)),
    moveActiveTo: (tabId, id, extend, focusOnly = false) =>
      applySelection(tabId, (current) => sel.moveActiveTo(current, visibleIds(tabId), id, extend, focusOnly)),
    moveActive: (tabId, direction, extend) => {
      const current = tab(tabId);
      if (!current) return null;
      const ids = visibleIds(tabId);
      const target = sel.moveTarget(ids, current.activeId, direction);
      if (target !== null) applySelection(tabId, (state) => sel.moveActiveTo(state, ids, target, extend));
      return target;
    },
  };
});
