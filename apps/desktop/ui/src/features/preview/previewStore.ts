// The window's preview store: it requests, cancels, caches and prefetches preview documents for
// every consumer (the pane, Quick Look, the columns and gallery views), holds Quick Look's state
// and the in-place rotations that can be undone. A plain module: the commands, the timers and
// the window around it are handed in, so that tests drive it with fakes.

import { createStore } from "zustand/vanilla";
import { normalizeError } from "../../ipc/errors";
import type { PreviewDocument } from "../../ipc/generated/records";
import type { ListingEntry } from "../../model/entry";
import type { Location } from "../../model/locations";

const CACHE_LIMIT = 160;
const PREFETCH_LIMIT = 6;
const ROTATE_UNDO_LIMIT = 20;

export interface PreviewTarget {
  path: string;
  modifiedMs?: number;
  size?: number;
}

/** The front-end key of a target: an unchanged file maps to the same key, a changed one to another. */
export const previewKey = (target: PreviewTarget): string => `${target.path}|${target.modifiedMs ?? 0}|${target.size ?? 0}`;

export type SlotName = "pane" | "quicklook" | "column-preview" | "gallery";

export interface PreviewSlot {
  key: string;
  target: PreviewTarget;
  status: "loading" | "ready" | "error";
  document: PreviewDocument | null;
  error: string | null;
  requestId: string | null;
}

export type RotateDirection = "left" | "right";
export type RotateMode = "overwrite" | "copy";

export interface RotateResult {
  path: string;
  originalPath: string;
  mode: RotateMode;
  undoId?: string | null;
}

interface RotateUndo {
  undoId: string;
  path: string;
  direction: RotateDirection;
}

/** What Quick Look needs of a tab. */
interface QuickLookTab {
  id: string;
  location: Location;
  selection: string[];
  activeId: string | null;
}

type TimerHandle = ReturnType<typeof setTimeout>;

interface PreviewDeps {
  getPreview: (requestId: string, path: string) => Promise<PreviewDocument>;
  cancelPreview: (requestId: string) => Promise<unknown>;
  rotateImage: (path: string, direction: RotateDirection, mode: RotateMode) => Promise<RotateResult>;
  undoRotateImage: (undoId: string) => Promise<{ path: string }>;
  setTimer: (run: () => void, ms: number) => TimerHandle;
  clearTimer: (handle: TimerHandle) => void;
  now: () => number;
  quickLookEnabled: () => boolean;
  /** The given tab, or the active one when none is given. */
  tab: (tabId?: string | null) => QuickLookTab | undefined;
  focusedElement: () => HTMLElement | null;
  refreshTabs: () => void;
  reportError: (error: unknown, context: string) => void;
}

interface RequestOptions {
  enabled?: boolean;
  debounceMs?: number;
  force?: boolean;
}

export interface PreviewState {
  cache: Record<string, PreviewDocument>;
  slots: Partial<Record<SlotName, PreviewSlot>>;
  quickLookOpen: boolean;
  quickLookFullscreen: boolean;
  quickLookSlideshow: boolean;
  quickLookMode: "single" | "index";
  quickLookTabId: string | null;
  quickLookVirtualEntries: ListingEntry[] | null;
  quickLookVirtualActiveId: string | null;
  quickLookReturnFocus: HTMLElement | null;
  rotateUndoStack: RotateUndo[];
  rotatingPaths: string[];

  requestPreview: (slot: SlotName, target: PreviewTarget, options?: RequestOptions) => void;
  clearSlot: (slot: SlotName) => void;
  prefetchPreview: (target: PreviewTarget) => void;
  invalidatePath: (path: string) => void;
  clearCache: () => void;
  openQuickLook: (tabId?: string | null) => void;
  openQuickLookVirtual: (entries: ListingEntry[], activeId?: string | null) => void;
  setQuickLookVirtualActive: (id: string) => void;
  closeQuickLook: () => void;
  toggleQuickLook: (tabId?: string | null) => void;
  setQuickLookFullscreen: (on: boolean) => void;
  toggleQuickLookFullscreen: () => void;
  setQuickLookSlideshow: (on: boolean) => void;
  showQuickLookDetail: () => void;
  rotateImage: (path: string, direction: RotateDirection, mode?: RotateMode) => Promise<RotateResult | undefined>;
  undoLastRotate: () => Promise<boolean>;
}

const CLOSED_QUICK_LOOK = {
  quickLookOpen: false,
  quickLookFullscreen: false,
  quickLookSlideshow: false,
  quickLookMode: "single" as const,
  quickLookTabId: null,
  quickLookVirtualEntries: null,
  quickLookVirtualActiveId: null,
  quickLookReturnFocus: null,
};

export function createPreviewStore(deps: PreviewDeps) {
  let counter = 0;
  const generations = new Map<SlotName, number>();
  const debounces = new Map<SlotName, TimerHandle>();
  // Prefetches in flight by key, in start order (a Map keeps insertion order).
  const prefetches = new Map<string, string>();

  const nextId = (scope: string) => `preview-${scope}-${deps.now()}-${++counter}`;
  const cancelRequest = (requestId: string) => void deps.cancelPreview(requestId).catch(() => undefined);

  return createStore<PreviewState>((set, get) => {
    const generation = (slot: SlotName) => generations.get(slot) ?? 0;
    const patchSlot = (slot: SlotName, patch: Partial<PreviewSlot>) =>
      set((state) => {
        const current = state.slots[slot];
        return current ? { slots: { ...state.slots, [slot]: { ...current, ...patch } } } : state;
      });

    const cancelSlot = (slot: SlotName) => {
      generations.set(slot, generation(slot) + 1);
      const timer = debounces.get(slot);
      if (timer !== undefined) deps.clearTimer(timer);
      debounces.delete(slot);
      const requestId = get().slots[slot]?.requestId;
      if (requestId) cancelRequest(requestId);
    };
    const deleteSlot = (slot: SlotName) =>
      set((state) => {
        if (!state.slots[slot]) return state;
        const slots = { ...state.slots };
        delete slots[slot];
        return { slots };
      });

    const cacheDocument = (key: string, document: PreviewDocument) =>
      set((state) => {
        const cache = { ...state.cache };
        delete cache[key];
        cache[key] = document;
        const keys = Object.keys(cache);
        for (const old of keys.slice(0, Math.max(0, keys.length - CACHE_LIMIT))) delete cache[old];
        return { cache };
      });

    const forgetPrefetches = () => {
      for (const requestId of prefetches.values()) cancelRequest(requestId);
      prefetches.clear();
    };

    const invalidatePath = (path: string) => {
      const prefix = `${path}|`;
      set((state) => ({ cache: Object.fromEntries(Object.entries(state.cache).filter(([key]) => !key.startsWith(prefix))) }));
      forgetPrefetches();
    };

    const requestPreview: PreviewState["requestPreview"] = (slot, target, options = {}) => {
      if (options.enabled === false) {
        get().clearSlot(slot);
        return;
      }
      const key = previewKey(target);
      const current = get().slots[slot];
      if (!options.force) {
        const cached = get().cache[key];
        if (cached) {
          cancelSlot(slot);
          set((state) => ({ slots: { ...state.slots, [slot]: { key, target, status: "ready", document: cached, error: null, requestId: null } } }));
          return;
        }
        if (current && current.key === key && current.status !== "error") return;
      }
      cancelSlot(slot);
      const mine = generation(slot);
      set((state) => ({ slots: { ...state.slots, [slot]: { key, target, status: "loading", document: null, error: null, requestId: null } } }));
      const start = () => {
        debounces.delete(slot);
        if (generation(slot) !== mine) return;
        const requestId = nextId(slot);
        patchSlot(slot, { requestId });
        deps.getPreview(requestId, target.path).then(
          (document) => {
            if (generation(slot) !== mine || document.status === "cancelled") return;
            cacheDocument(key, document);
            patchSlot(slot, { status: "ready", document, error: null });
          },
          (error: unknown) => {
            const record = normalizeError(error);
            if (generation(slot) !== mine || record.code === "CANCELLED") return;
            patchSlot(slot, { status: "error", document: null, error: record.message });
          },
        );
      };
      const debounceMs = options.debounceMs ?? 0;
      if (debounceMs > 0) debounces.set(slot, deps.setTimer(start, debounceMs));
      else start();
    };

    const refreshPath = (path: string) => {
      invalidatePath(path);
      for (const [slot, state] of Object.entries(get().slots) as [SlotName, PreviewSlot][]) {
        if (state.target.path === path) requestPreview(slot, state.target, { force: true });
      }
    };

    const open = (patch: Partial<PreviewState>) => set({ ...CLOSED_QUICK_LOOK, quickLookOpen: true, quickLookReturnFocus: deps.focusedElement(), ...patch });

    const openQuickLook = (tabId?: string | null): boolean => {
      if (!deps.quickLookEnabled()) return false;
      const tab = deps.tab(tabId);
      if (!tab || (tab.selection.length === 0 && !tab.activeId) || tab.location.provider === "trash") return false;
      open({ quickLookMode: tab.selection.length > 1 ? "index" : "single", quickLookTabId: tab.id });
      return true;
    };

    const closeQuickLook = () => {
      const focus = get().quickLookReturnFocus;
      set(CLOSED_QUICK_LOOK);
      deps.setTimer(() => focus?.focus({ preventScroll: true }), 0);
    };

    return {
      cache: {},
      slots: {},
      ...CLOSED_QUICK_LOOK,
      rotateUndoStack: [],
      rotatingPaths: [],

      requestPreview,
      clearSlot: (slot) => {
        cancelSlot(slot);
        deleteSlot(slot);
      },
      prefetchPreview: (target) => {
        const key = previewKey(target);
        if (get().cache[key] || prefetches.has(key)) return;
        if (prefetches.size >= PREFETCH_LIMIT) {
          const [oldest, requestId] = prefetches.entries().next().value as [string, string];
          cancelRequest(requestId);
          prefetches.delete(oldest);
        }
        const requestId = nextId("prefetch");
        prefetches.set(key, requestId);
        const current = () => prefetches.get(key) === requestId;
        deps.getPreview(requestId, target.path).then(
          (document) => {
            if (!current()) return;
            prefetches.delete(key);
            if (document.status !== "cancelled") cacheDocument(key, document);
          },
          () => {
            if (current()) prefetches.delete(key);
          },
        );
      },
      invalidatePath,
      clearCache: () => {
        forgetPrefetches();
        set({ cache: {} });
      },

      openQuickLook: (tabId) => void openQuickLook(tabId),
      openQuickLookVirtual: (entries, activeId) => {
        if (!deps.quickLookEnabled()) return;
        const present = entries.filter((entry) => !entry.missing);
        if (present.length === 0) return;
        const active = present.some((entry) => entry.id === activeId) ? activeId! : present[0].id;
        open({ quickLookVirtualEntries: present, quickLookVirtualActiveId: active });
      },
      setQuickLookVirtualActive: (id) => set({ quickLookVirtualActiveId: id }),
      closeQuickLook,
      toggleQuickLook: (tabId) => (get().quickLookOpen ? closeQuickLook() : void openQuickLook(tabId)),
      setQuickLookFullscreen: (on) => {
        if (get().quickLookOpen) set({ quickLookFullscreen: on });
      },
      toggleQuickLookFullscreen: () => {
        if (get().quickLookOpen) set((state) => ({ quickLookFullscreen: !state.quickLookFullscreen }));
        else if (openQuickLook()) set({ quickLookFullscreen: true });
      },
      setQuickLookSlideshow: (on) => set(on ? { quickLookSlideshow: true, quickLookMode: "single" } : { quickLookSlideshow: false }),
      showQuickLookDetail: () => set({ quickLookMode: "single", quickLookSlideshow: false }),

      rotateImage: async (path, direction, mode = "overwrite") => {
        if (get().rotatingPaths.includes(path)) return undefined;
        set((state) => ({ rotatingPaths: [...state.rotatingPaths, path] }));
        try {
          const result = await deps.rotateImage(path, direction, mode);
          if (result.undoId && result.mode === "overwrite") {
            const record = { undoId: result.undoId, path: result.originalPath, direction };
            set((state) => ({ rotateUndoStack: [...state.rotateUndoStack, record].slice(-ROTATE_UNDO_LIMIT) }));
          }
          refreshPath(result.originalPath);
          if (result.path !== result.originalPath) invalidatePath(result.path);
          deps.refreshTabs();
          return result;
        } catch (error) {
          deps.reportError(error, "preview.rotate.failed");
          return undefined;
        } finally {
          set((state) => ({ rotatingPaths: state.rotatingPaths.filter((item) => item !== path) }));
        }
      },
      undoLastRotate: async () => {
        const record = get().rotateUndoStack.at(-1);
        if (!record) return false;
        try {
          const result = await deps.undoRotateImage(record.undoId);
          set((state) => ({ rotateUndoStack: state.rotateUndoStack.filter((item) => item !== record) }));
          refreshPath(result.path);
          deps.refreshTabs();
          return true;
        } catch (error) {
          deps.reportError(error, "preview.rotate.undoFailed");
          return false;
        }
      },
    };
  });
}
