// The operation and Trash commands, with their argument keys.

import { invokeCommand, invokeUnreported } from "../ipc/invoke";
import type {
  ConflictResolution,
  ErrorResolution,
  OperationHistory,
  OperationJob,
  OperationRecovery,
  OperationRequest,
  TrashItem,
} from "../ipc/generated/records";

export type JobStatus = OperationJob["status"];

export const operationsApi = {
  startOperation: (request: OperationRequest) => invokeCommand<OperationJob>("start_operation", { request }),
  listOperations: () => invokeCommand<OperationJob[]>("list_operations"),
  pauseOperation: (jobId: string) => invokeCommand<OperationJob>("pause_operation", { jobId }),
  resumeOperation: (jobId: string) => invokeCommand<OperationJob>("resume_operation", { jobId }),
  cancelOperation: (jobId: string) => invokeCommand<OperationJob>("cancel_operation", { jobId }),
  resolveConflict: (jobId: string, resolution: ConflictResolution) => invokeCommand<OperationJob>("resolve_operation_conflict", { jobId, resolution }),
  resolveError: (jobId: string, resolution: ErrorResolution) => invokeCommand<OperationJob>("resolve_operation_error", { jobId, resolution }),
  getHistory: () => invokeCommand<OperationHistory>("get_operation_history"),
  // Ctrl+Z with nothing to undo is ordinary use, not a fault for the error log; the store
  // shows any other failure.
  undo: () => invokeUnreported<OperationJob>("undo_operation"),
  redo: () => invokeUnreported<OperationJob>("redo_operation"),
  retryFailed: (jobId: string) => invokeCommand<OperationJob>("retry_failed_operation", { jobId }),
  retryElevated: (jobId: string) => invokeCommand<OperationJob>("retry_operation_elevated", { jobId }),
  removeOperation: (jobId: string) => invokeCommand<null>("remove_operation", { jobId }),
  getRecovery: () => invokeCommand<OperationRecovery | null>("get_operation_recovery"),
  acknowledgeRecovery: () => invokeCommand<null>("acknowledge_operation_recovery"),
  listTrash: () => invokeCommand<TrashItem[]>("list_trash"),
};
