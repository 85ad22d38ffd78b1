// The window's search state: the index status and its progress, the recent searches, the smart
// folders and the gallery sources, the live progress of running searches, and what each search
// tab's last answer said. Every list is replaced by the answer of the command that changed it;
// indexVersion counts the changes after which every search, smart-folder and gallery tab reloads.

import { create } from "zustand";
import { translate } from "../../i18n/translate";
import { api } from "../../ipc/api";
import { normalizeError } from "../../ipc/errors";
import type { GallerySource, IndexProgress, IndexStatus, RecentSearch, SavedSearchInput, SmartFolder } from "../../ipc/generated/records";
import { notices } from "../../services/notices";

export interface SearchProgressReport {
  requestId: string;
  scanned: number;
  matched: number;
  currentPath: string;
  phase: string;
}

export interface SearchMeta {
  total: number;
  scanned: number;
  tookMs: number;
  source: string;
  cancelled: boolean;
  truncated: boolean;
  warnings: string[];
}

/** What a search, smart-folder or gallery tab's last load said beside its entries. */
interface SearchTabState {
  meta: SearchMeta | null;
  highlight: string[];
  error: string | null;
  /** A smart-folder tab whose folder was not found. */
  missingFolder?: boolean;
}

/** What the smart folder editor opens on: a folder, presets from a search, or nothing (a blank folder). */
export interface EditorRequest {
  id?: string;
  presetQuery?: string;
  presetScopes?: string[];
  presetName?: string;
}

interface SearchState {
  initialized: boolean;
  /** The open smart folder editor's request; null while it is closed. */
  editor: EditorRequest | null;
  indexStatus: IndexStatus | null;
  indexProgress: IndexProgress | null;
  recentSearches: RecentSearch[];
  smartFolders: SmartFolder[];
  gallerySources: GallerySource[];
  indexVersion: number;
  searchProgress: Record<string, SearchProgressReport>;
  tabs: Record<string, SearchTabState>;
}

const INITIAL: SearchState = {
  initialized: false,
  editor: null,
  indexStatus: null,
  indexProgress: null,
  recentSearches: [],
  smartFolders: [],
  gallerySources: [],
  indexVersion: 0,
  searchProgress: {},
  tabs: {},
};

export const useSearchStore = create<SearchState>(() => INITIAL);

const set = useSearchStore.setState;
const get = useSearchStore.getState;

const toast = (error: unknown, title: string) => notices.getState().pushError(normalizeError(error), title);
const failedTitle = () => translate("search.failed");

export const EMPTY_TAB_STATE: SearchTabState = { meta: null, highlight: [], error: null };

export function setTabSearch(tabId: string, patch: Partial<SearchTabState>): void {
  set((state) => ({ tabs: { ...state.tabs, [tabId]: { ...(state.tabs[tabId] ?? EMPTY_TAB_STATE), ...patch } } }));
}

export const openSmartFolderEditor = (request: EditorRequest = {}) => set({ editor: request });
export const closeSmartFolderEditor = () => set({ editor: null });

const bumpIndexVersion = () => set((state) => ({ indexVersion: state.indexVersion + 1 }));

export function storeSearchProgress(report: SearchProgressReport): void {
  set((state) => ({ searchProgress: { ...state.searchProgress, [report.requestId]: report } }));
}

export function forgetSearchProgress(requestId: string): void {
  if (!(requestId in get().searchProgress)) return;
  set((state) => {
    const searchProgress = { ...state.searchProgress };
    delete searchProgress[requestId];
    return { searchProgress };
  });
}

// ---- index status

export async function loadIndexStatus(): Promise<void> {
  try {
    const status = await api.get_index_status();
    set((state) => ({ indexStatus: status, indexProgress: status.progress ?? state.indexProgress }));
  } catch {
    // The figures stay as they were: 0 and "Never" until a status arrives.
  }
}

/** An `index-progress` payload: the status follows it, and a finished run reloads the status and every search tab. */
export function applyIndexProgress(progress: IndexProgress, nowMs: number = Date.now()): void {
  set((state) => {
    const status = state.indexStatus;
    if (!status) return { indexProgress: progress };
    const finished = progress.done && progress.phase === "done";
    return {
      indexProgress: progress,
      indexStatus: {
        ...status,
        indexing: !progress.done || progress.phase === "scanning",
        progress,
        lastIndexedMs: finished ? nowMs : status.lastIndexedMs,
      },
    };
  });
  if (progress.done) {
    void loadIndexStatus();
    bumpIndexVersion();
  }
}

export function applyIndexUpdated(): void {
  bumpIndexVersion();
  void loadIndexStatus();
}

async function changeIndex(run: () => Promise<IndexStatus>, title: string, options: { bump: boolean; forgetProgress?: boolean }): Promise<boolean> {
  try {
    const status = await run();
    set({ indexStatus: status, ...(options.forgetProgress ? { indexProgress: null } : {}) });
    if (options.bump) bumpIndexVersion();
    return true;
  } catch (error) {
    toast(error, title);
    return false;
  }
}

export const indexActions = {
  addLocation: (path: string) => changeIndex(() => api.add_index_location({ path }), translate("search.toasts.addLocationFailed"), { bump: true }),
  removeLocation: (path: string) => changeIndex(() => api.remove_index_location({ path }), translate("search.toasts.removeLocationFailed"), { bump: true }),
  setLocationEnabled: (path: string, enabled: boolean) => changeIndex(() => api.set_index_location_enabled({ path, enabled }), failedTitle(), { bump: true }),
  setPaused: (paused: boolean) => changeIndex(() => api.set_index_paused({ paused }), failedTitle(), { bump: false }),
  rebuild: () => changeIndex(() => api.rebuild_index(), translate("search.toasts.rebuildFailed"), { bump: true }),
  clear: () => changeIndex(() => api.clear_index(), translate("search.toasts.clearFailed"), { bump: true, forgetProgress: true }),
};

// ---- recent searches

export async function loadRecentSearches(): Promise<void> {
  const list = await api.list_recent_searches().catch(() => null);
  if (list) set({ recentSearches: list });
}

export function recordRecentSearch(query: string): void {
  api
    .record_recent_search({ query })
    .then((list) => set({ recentSearches: list }))
    .catch(() => undefined);
}

export async function removeRecentSearch(query: string): Promise<void> {
  try {
    set({ recentSearches: await api.remove_recent_search({ query }) });
  } catch (error) {
    toast(error, failedTitle());
  }
}

export async function clearRecentSearches(): Promise<boolean> {
  try {
    set({ recentSearches: await api.clear_recent_searches() });
    return true;
  } catch (error) {
    toast(error, failedTitle());
    return false;
  }
}

// ---- smart folders

async function loadSmartFolders(): Promise<void> {
  const list = await api.list_smart_folders().catch(() => null);
  if (list) set({ smartFolders: list });
}

export const smartFolderActions = {
  save: async (input: SavedSearchInput): Promise<SmartFolder | null> => {
    try {
      const saved = await api.save_smart_folder({ input });
      await loadSmartFolders();
      return saved;
    } catch (error) {
      toast(error, translate("search.toasts.saveFolderFailed"));
      return null;
    }
  },
  remove: async (id: string): Promise<boolean> => {
    try {
      await api.delete_smart_folder({ id });
      await loadSmartFolders();
      return true;
    } catch (error) {
      toast(error, translate("search.toasts.deleteFolderFailed"));
      return false;
    }
  },
  duplicate: async (id: string): Promise<void> => {
    try {
      await api.duplicate_smart_folder({ id });
      await loadSmartFolders();
    } catch (error) {
      toast(error, translate("search.toasts.duplicateFolderFailed"));
    }
  },
  reorder: async (orderedIds: string[]): Promise<void> => {
    try {
      set({ smartFolders: await api.reorder_smart_folders({ orderedIds }) });
    } catch (error) {
      toast(error, translate("search.toasts.reorderFoldersFailed"));
    }
  },
  exportAll: async () => {
    try {
      return await api.export_smart_folders({ path: null });
    } catch (error) {
      toast(error, translate("search.toasts.exportFoldersFailed"));
      return null;
    }
  },
  importAll: async () => {
    try {
      const summary = await api.import_smart_folders({ path: null });
      set({ smartFolders: summary.smartFolders });
      return summary;
    } catch (error) {
      toast(error, translate("search.toasts.importFoldersFailed"));
      return null;
    }
  },
};

// ---- gallery sources

export async function loadGallerySources(): Promise<void> {
  const list = await api.get_gallery_sources().catch(() => null);
  if (list) set({ gallerySources: list });
}

export const setGallerySources = (gallerySources: GallerySource[]) => set({ gallerySources });

async function changeGallerySources(run: () => Promise<GallerySource[]>, title: string): Promise<boolean> {
  try {
    set({ gallerySources: await run() });
    bumpIndexVersion();
    return true;
  } catch (error) {
    toast(error, title);
    return false;
  }
}

export const galleryActions = {
  add: (path: string) => changeGallerySources(() => api.add_gallery_source({ path }), translate("search.toasts.addGalleryFailed")),
  remove: (path: string) => changeGallerySources(() => api.remove_gallery_source({ path }), translate("search.toasts.removeGalleryFailed")),
};

/** The first loads of a window; a failure leaves the field as it was. */
export async function startSearchState(): Promise<void> {
  if (get().initialized) return;
  set({ initialized: true });
  await Promise.all([loadIndexStatus(), loadSmartFolders(), loadRecentSearches(), loadGallerySources()]);
}
