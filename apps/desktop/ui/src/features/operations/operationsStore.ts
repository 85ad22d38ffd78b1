// The window's mirror of the engine's jobs: every snapshot from a command result, the initial
// load or the update event goes through one merge rule, so late or out-of-order updates never
// move a job backwards; a progress update is first put together with the job it changes. It also holds the undo and redo entries, the recovery report, and which
// dialog, popover or confirmation is open.

import { create } from "zustand";
import { announce } from "../feedback";
import { translate } from "../../i18n/translate";
import { IpcError, normalizeError, type ErrorRecord } from "../../ipc/errors";
import type {
  ConflictResolution,
  ErrorResolution,
  OperationHistory,
  OperationJob,
  OperationJobChange,
  OperationRecovery,
  OperationRequest,
} from "../../ipc/generated/records";
import { isMissingCommand } from "../../model/missingCommand";
import { notices } from "../../services/notices";
import { shownSettings } from "../../services/shownSettings";
import { byCreatedAt, finishedAnnouncement, isFinal, isStaleUpdate, withChange } from "./jobRules";
import { api } from "../../ipc/api";
import { refreshViewsAfter } from "./refreshViews";

const WAIT_FOR_JOB_MS = 15_000;

interface PendingSources {
  sources: string[];
}

export interface OperationsState {
  jobs: OperationJob[];
  history: OperationHistory;
  recovery: OperationRecovery | null;
  initialized: boolean;
  jobCenterOpen: boolean;
  statusPopoverOpen: boolean;
  pendingCancelJobId: string | null;
  pendingPermanentDelete: PendingSources | null;
  pendingTrash: PendingSources | null;

  load: () => Promise<void>;
  mergeJob: (job: OperationJob) => void;
  mergeChange: (change: OperationJobChange) => void;
  refreshHistory: () => Promise<void>;
  startOperation: (request: OperationRequest) => Promise<OperationJob | undefined>;
  startOperationResult: (request: OperationRequest) => Promise<OperationJob | ErrorRecord>;
  pauseJob: (jobId: string) => Promise<void>;
  resumeJob: (jobId: string) => Promise<void>;
  requestCancelJob: (jobId: string) => Promise<void>;
  confirmCancelJob: () => Promise<void>;
  closeCancelConfirm: () => void;
  cancelJobNow: (jobId: string) => Promise<void>;
  retryFailed: (jobId: string) => Promise<void>;
  retryElevated: (jobId: string) => Promise<void>;
  removeJob: (jobId: string) => Promise<void>;
  resolveConflict: (jobId: string, resolution: ConflictResolution) => Promise<void>;
  resolveError: (jobId: string, resolution: ErrorResolution) => Promise<void>;
  undo: () => Promise<void>;
  redo: () => Promise<void>;
  requestPermanentDelete: (paths: readonly string[]) => void;
  confirmPermanentDelete: () => Promise<void>;
  closePermanentDelete: () => void;
  requestMoveToTrash: (paths: readonly string[]) => void;
  confirmMoveToTrash: () => Promise<void>;
  closeMoveToTrash: () => void;
  openJobCenter: () => void;
  closeJobCenter: () => void;
  toggleStatusPopover: () => void;
  closeStatusPopover: () => void;
  dismissRecovery: () => Promise<void>;
  waitForJob: (jobId: string, timeoutMs?: number) => Promise<OperationJob | undefined>;
}

export const isJob = (result: OperationJob | ErrorRecord): result is OperationJob => "createdAt" in result;

const showError = (error: unknown, title?: string) => notices.getState().pushError(normalizeError(error), title);

/** A confirmation switch of the settings; on while the settings are not loaded. */
export function confirmationOn(key: "confirmTrash" | "confirmEmptyTrash" | "confirmPermanentDelete"): boolean {
  return shownSettings()?.general?.[key] ?? true;
}

type RemovalKind = "delete" | "trash";

/** The setting that asks before each removal, and the field holding the question. */
const REMOVALS = {
  delete: { setting: "confirmPermanentDelete", pending: "pendingPermanentDelete" },
  trash: { setting: "confirmTrash", pending: "pendingTrash" },
} as const satisfies Record<RemovalKind, { setting: Parameters<typeof confirmationOn>[0]; pending: keyof OperationsState }>;

export const useOperationsStore = create<OperationsState>((set, get) => {
  const find = (jobId: string) => get().jobs.find((job) => job.id === jobId);

  /** Runs a call that answers with a job; a failure shows the error toast and changes nothing. */
  const jobCall = async (call: () => Promise<OperationJob>, title?: string) => {
    try {
      get().mergeJob(await call());
    } catch (error) {
      showError(error, title);
    }
  };

  /** Undo or redo; with nothing to step over the engine refuses the input, which is no fault. */
  const historyStep = async (call: () => Promise<OperationJob>, title: string) => {
    try {
      get().mergeJob(await call());
    } catch (error) {
      if (error instanceof IpcError && error.envelope.code === "INVALID_INPUT") return;
      showError(error, title);
    }
  };

  /** Deleting or trashing: asks first when the setting says so, else starts at once. */
  const requestRemoval = (paths: readonly string[], kind: RemovalKind) => {
    if (!paths.length) return;
    const { setting, pending } = REMOVALS[kind];
    if (confirmationOn(setting)) set({ [pending]: { sources: [...paths] } });
    else void get().startOperation({ kind, sources: [...paths], entries: [] });
  };
  const confirmRemoval = async (kind: RemovalKind) => {
    const { pending } = REMOVALS[kind];
    const asked = get()[pending];
    set({ [pending]: null });
    if (asked) await get().startOperation({ kind, sources: asked.sources, entries: [] });
  };

  return {
    jobs: [],
    history: {},
    recovery: null,
    initialized: false,
    jobCenterOpen: false,
    statusPopoverOpen: false,
    pendingCancelJobId: null,
    pendingPermanentDelete: null,
    pendingTrash: null,

    load: async () => {
      try {
        const [jobs, history, recovery] = await Promise.all([
          api.list_operations(),
          api.get_operation_history().catch((error: unknown) => (isMissingCommand(error) ? {} : Promise.reject(error))),
          api.get_operation_recovery().catch((error: unknown) => (isMissingCommand(error) ? null : Promise.reject(error))),
        ]);
        // Updates that arrived while the list was on its way are newer than it.
        const merged = new Map(jobs.map((job) => [job.id, job]));
        for (const known of get().jobs) {
          if (!isStaleUpdate(known, merged.get(known.id))) merged.set(known.id, known);
        }
        set({ jobs: [...merged.values()].sort(byCreatedAt), history, recovery, initialized: true });
      } catch {
        set({ initialized: true });
      }
    },

    mergeJob: (incoming) => {
      const stored = find(incoming.id);
      if (isStaleUpdate(incoming, stored)) return;
      const jobs = stored ? get().jobs.map((job) => (job.id === incoming.id ? incoming : job)) : [...get().jobs, incoming];
      set({ jobs: jobs.sort(byCreatedAt) });
      const finished = isFinal(incoming.status) && (!stored || !isFinal(stored.status));
      if (finished) {
        refreshViewsAfter(incoming);
        const text = finishedAnnouncement(incoming);
        if (text) announce(text);
      }
      if (!stored || finished) void get().refreshHistory();
    },

    mergeChange: (change) => {
      const stored = find(change.job.id);
      // A job the window does not hold yet comes whole: queued, in the list, or at its end.
      if (stored) get().mergeJob(withChange(stored, change));
    },

    refreshHistory: async () => {
      try {
        set({ history: await api.get_operation_history() });
      } catch {
        // The entries shown stay until the next refresh succeeds.
      }
    },

    startOperation: async (request) => {
      const result = await get().startOperationResult(request);
      if (isJob(result)) return result;
      showError(result, translate("operations.startFailed"));
      return undefined;
    },

    startOperationResult: async (request) => {
      try {
        const job = await api.start_operation({ request });
        get().mergeJob(job);
        return job;
      } catch (error) {
        return normalizeError(error);
      }
    },

    pauseJob: (jobId) => jobCall(() => api.pause_operation({ jobId })),
    resumeJob: (jobId) => jobCall(() => api.resume_operation({ jobId })),

    requestCancelJob: async (jobId) => {
      const job = find(jobId);
      if (!job || isFinal(job.status)) return;
      if (job.status === "queued") await get().cancelJobNow(jobId);
      else set({ pendingCancelJobId: jobId });
    },
    confirmCancelJob: async () => {
      const jobId = get().pendingCancelJobId;
      set({ pendingCancelJobId: null });
      if (jobId) await get().cancelJobNow(jobId);
    },
    closeCancelConfirm: () => set({ pendingCancelJobId: null }),
    cancelJobNow: (jobId) => jobCall(() => api.cancel_operation({ jobId })),

    retryFailed: (jobId) => jobCall(() => api.retry_failed_operation({ jobId })),
    retryElevated: (jobId) => jobCall(() => api.retry_operation_elevated({ jobId })),

    removeJob: async (jobId) => {
      try {
        await api.remove_operation({ jobId });
        set({ jobs: get().jobs.filter((job) => job.id !== jobId) });
      } catch (error) {
        showError(error);
      }
    },

    resolveConflict: (jobId, resolution) => jobCall(() => api.resolve_operation_conflict({ jobId, resolution })),
    resolveError: (jobId, resolution) => jobCall(() => api.resolve_operation_error({ jobId, resolution })),

    undo: () => historyStep(() => api.undo_operation(), translate("operations.undoFailed")),
    redo: () => historyStep(() => api.redo_operation(), translate("operations.redoFailed")),

    requestPermanentDelete: (paths) => requestRemoval(paths, "delete"),
    confirmPermanentDelete: () => confirmRemoval("delete"),
    closePermanentDelete: () => set({ pendingPermanentDelete: null }),

    requestMoveToTrash: (paths) => requestRemoval(paths, "trash"),
    confirmMoveToTrash: () => confirmRemoval("trash"),
    closeMoveToTrash: () => set({ pendingTrash: null }),

    openJobCenter: () => set({ jobCenterOpen: true, statusPopoverOpen: false }),
    closeJobCenter: () => set({ jobCenterOpen: false }),
    toggleStatusPopover: () => set({ statusPopoverOpen: !get().statusPopoverOpen }),
    closeStatusPopover: () => set({ statusPopoverOpen: false }),

    dismissRecovery: async () => {
      set({ recovery: null });
      await api.acknowledge_operation_recovery().catch(() => undefined);
    },

    waitForJob: (jobId, timeoutMs = WAIT_FOR_JOB_MS) =>
      new Promise((resolve) => {
        const finished = () => {
          const job = find(jobId);
          return job && isFinal(job.status) ? job : undefined;
        };
        const now = finished();
        if (now) return resolve(now);
        const timer = setTimeout(() => {
          unsubscribe();
          resolve(undefined);
        }, timeoutMs);
        const unsubscribe = useOperationsStore.subscribe(() => {
          const job = finished();
          if (!job) return;
          clearTimeout(timer);
          unsubscribe();
          resolve(job);
        });
      }),
  };
});
