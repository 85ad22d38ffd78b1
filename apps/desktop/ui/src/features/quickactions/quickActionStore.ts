// The image quick actions of one window: the open dialog (convert, or images to PDF), its busy
// flag and alert line, and the in-place conversions that Ctrl+Z can undo. A plain module: the
// commands and the notices are handed in, so that tests drive it with fakes.

import { createStore } from "zustand/vanilla";
import { normalizeError } from "../../ipc/errors";
import type { ConvertImageRequest, ConvertImageResult, CreatePdfRequest, CreatePdfResult, RestoredFile } from "../../ipc/generated/records";

const QUICK_UNDO_LIMIT = 30;

export type QuickDialogKind = "convert" | "pdf";
export type ConvertOptions = Omit<ConvertImageRequest, "inputPath">;

interface QuickDeps {
  convertImage: (request: ConvertImageRequest) => Promise<ConvertImageResult>;
  createPdf: (request: CreatePdfRequest) => Promise<CreatePdfResult>;
  undoQuickAction: (undoId: string) => Promise<RestoredFile>;
  refreshAllTabs: () => void;
  /** A success notice; `force` shows it even where such notices are only spoken. */
  success: (message: string, durationMs: number, force: boolean) => void;
  failure: (error: unknown, title: string) => void;
  text: (key: string, values?: Record<string, unknown>) => string;
}

export interface QuickActionState {
  dialog: { kind: QuickDialogKind; paths: string[] } | null;
  busy: boolean;
  error: string | null;
  quickUndoStack: string[];
  open: (kind: QuickDialogKind, paths: readonly string[]) => void;
  close: () => void;
  setError: (error: string | null) => void;
  convertImages: (paths: readonly string[], options: ConvertOptions) => Promise<ConvertImageResult[] | undefined>;
  createPdf: (request: CreatePdfRequest) => Promise<CreatePdfResult | undefined>;
  undoLast: () => Promise<boolean>;
}

const NOTICE_MS = 3000;
const UNDONE_NOTICE_MS = 2500;

/** The quality sent for a conversion: rounded, 90 for 0 or no number, then held within 1..100. */
export function convertQuality(text: string): number {
  const value = Math.round(Number(text));
  const chosen = text.trim() === "" || !Number.isFinite(value) || value === 0 ? 90 : value;
  return Math.min(100, Math.max(1, chosen));
}

export function createQuickActionStore(deps: QuickDeps) {
  return createStore<QuickActionState>((set, get) => ({
    dialog: null,
    busy: false,
    error: null,
    quickUndoStack: [],

    open: (kind, paths) => set({ dialog: { kind, paths: [...paths] }, error: null }),
    close: () => set({ dialog: null, error: null, busy: false }),
    setError: (error) => set({ error }),

    convertImages: async (paths, options) => {
      if (get().busy) return undefined;
      if (paths.length === 0) {
        set({ error: deps.text("selectImage") });
        return undefined;
      }
      set({ busy: true, error: null });
      const results: ConvertImageResult[] = [];
      for (const inputPath of paths) {
        try {
          const result = await deps.convertImage({ inputPath, ...options });
          results.push(result);
          const { undoId } = result;
          if (undoId && options.mode === "replace") set((state) => ({ quickUndoStack: [...state.quickUndoStack, undoId].slice(-QUICK_UNDO_LIMIT) }));
        } catch (error) {
          set({ busy: false, error: normalizeError(error).message });
          deps.failure(error, deps.text("convertFailed"));
          return undefined;
        }
      }
      deps.refreshAllTabs();
      const message =
        options.mode === "replace"
          ? deps.text("convertedInPlace", { count: results.length })
          : deps.text("converted", { count: results.length, path: results.at(-1)?.path ?? "" });
      deps.success(message, NOTICE_MS, true);
      get().close();
      return results;
    },

    createPdf: async (request) => {
      if (get().busy) return undefined;
      if (request.imagePaths.length === 0) {
        set({ error: deps.text("selectImage") });
        return undefined;
      }
      set({ busy: true, error: null });
      try {
        const result = await deps.createPdf({ ...request, name: request.name?.trim() || null });
        deps.refreshAllTabs();
        deps.success(deps.text("pdfCreated", { pages: result.pages, path: result.path }), NOTICE_MS, false);
        get().close();
        return result;
      } catch (error) {
        set({ busy: false, error: normalizeError(error).message });
        deps.failure(error, deps.text("pdfFailed"));
        return undefined;
      }
    },

    undoLast: async () => {
      const undoId = get().quickUndoStack.at(-1);
      if (!undoId) return false;
      try {
        await deps.undoQuickAction(undoId);
        set((state) => ({ quickUndoStack: state.quickUndoStack.filter((id) => id !== undoId) }));
        deps.refreshAllTabs();
        deps.success(deps.text("undone"), UNDONE_NOTICE_MS, false);
        return true;
      } catch (error) {
        deps.failure(error, deps.text("undoFailed"));
        return false;
      }
    },
  }));
}
