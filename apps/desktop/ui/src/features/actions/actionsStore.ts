// The window's custom actions: the last listing, the run waiting for confirmation, the last
// checksum result, and the actions an import just added, waiting for the user's review. Every
// place that offers an action runs it through requestRunAction.

import { create } from "zustand";
import { translate } from "../../i18n/translate";
import { api } from "../../ipc/api";
import { normalizeError, type ErrorRecord } from "../../ipc/errors";
import type { CustomActionDefinition, CustomActionList, CustomActionRunResult } from "../../ipc/generated/records";
import { notices } from "../../services/notices";
import { shownSettings } from "../../services/shownSettings";
import { isBuiltinAction, needsConfirmation } from "./actionRules";

const NO_PATHS_NOTICE_MS = 2000;
const RESULT_NOTICE_MS = 2500;

interface PendingRun {
  actionId: string;
  actionName: string;
  paths: string[];
  shellMode: boolean;
}

interface ActionsState {
  catalog: CustomActionList | null;
  loaded: boolean;
  loading: boolean;
  error: ErrorRecord | null;
  lastHashResult: CustomActionRunResult | null;
  pendingConfirm: PendingRun | null;
  /** Actions an import added, shown for review; nothing runs while it is set. */
  importReview: CustomActionDefinition[] | null;
  loadCatalog: (force?: boolean) => Promise<void>;
  requestRunAction: (actionId: string, paths: readonly string[]) => Promise<void>;
  runAction: (actionId: string, paths: readonly string[]) => Promise<void>;
  confirmPending: () => Promise<void>;
  cancelPending: () => void;
  closeHashResult: () => void;
  reviewImport: (added: CustomActionDefinition[]) => void;
  closeImportReview: () => void;
}

export const useActionsStore = create<ActionsState>((set, get) => ({
  catalog: null,
  loaded: false,
  loading: false,
  error: null,
  lastHashResult: null,
  pendingConfirm: null,
  importReview: null,
  loadCatalog: async (force = false) => {
    const { loading, loaded } = get();
    if (loading || (loaded && !force)) return;
    set({ loading: true });
    try {
      const catalog = await api.list_custom_actions();
      set({ catalog, loaded: true, loading: false, error: null });
    } catch (error) {
      set({ loading: false, error: normalizeError(error) });
    }
  },
  requestRunAction: async (actionId, paths) => {
    if (get().importReview) return;
    if (paths.length === 0) {
      notices.getState().push({ title: translate("actions.noSelection"), tone: "info", durationMs: NO_PATHS_NOTICE_MS });
      return;
    }
    if (isBuiltinAction(actionId)) return get().runAction(actionId, paths);
    if (!get().catalog) await get().loadCatalog();
    const action = get().catalog?.actions.find((entry) => entry.id === actionId);
    if (action && needsConfirmation(action, shownSettings()?.actions.confirmExternalActions)) {
      set({ pendingConfirm: { actionId, actionName: action.name, paths: [...paths], shellMode: action.shellMode } });
      return;
    }
    return get().runAction(actionId, paths);
  },
  runAction: async (actionId, paths) => {
    if (get().importReview) return;
    try {
      const result = await api.run_custom_action({ actionId, paths: [...paths] });
      if (result.kind === "hashes") set({ lastHashResult: result });
      else if (result.message) notices.getState().push({ title: result.message, tone: "info", durationMs: RESULT_NOTICE_MS });
    } catch (error) {
      notices.getState().pushError(normalizeError(error), translate("actions.runFailed"));
    }
  },
  confirmPending: async () => {
    const pending = get().pendingConfirm;
    if (!pending) return;
    set({ pendingConfirm: null });
    await get().runAction(pending.actionId, pending.paths);
  },
  cancelPending: () => set({ pendingConfirm: null }),
  closeHashResult: () => set({ lastHashResult: null }),
  reviewImport: (added) => set({ importReview: added.length ? added : null, pendingConfirm: null }),
  closeImportReview: () => set({ importReview: null }),
}));
