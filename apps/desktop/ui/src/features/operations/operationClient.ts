// Starting file operations for renaming, new items, drops and paste through the window's
// operation store, and waiting for the end of those whose result must be selected or renamed.

import { translate } from "../../i18n/translate";
import type { ErrorRecord } from "../../ipc/errors";
import type { OperationJob, OperationRequest } from "../../ipc/generated/records";
import { isJob, useOperationsStore } from "./operationsStore";
import { useNotificationStore } from "../../stores/notificationStore";
import { shownSettings } from "../../services/shownSettings";

const OPERATION_WAIT_MS = 15000;

/** A request as the page writes it: `entries` only where the kind reads them. */
type OperationStart = Omit<OperationRequest, "entries"> & { entries?: string[] };

interface StartedOperation {
  job: OperationJob | null;
  error: ErrorRecord | null;
}

/** The copy settings every copy and move of the window passes on. */
export function transferOptions(): Pick<OperationRequest, "preserveTimestamps" | "verifyCopy"> {
  const operations = shownSettings()?.operations;
  return { preserveTimestamps: operations?.preserveTimestamps ?? true, verifyCopy: operations?.verifyCopy ?? false };
}

/** Starts the operation; a start failure is reported here and returned. */
export async function startOperation(request: OperationStart): Promise<StartedOperation> {
  const result = await useOperationsStore.getState().startOperationResult({ ...request, entries: request.entries ?? [] });
  if (isJob(result)) return { job: result, error: null };
  useNotificationStore.getState().pushError(result, translate("operations.startFailed"));
  return { job: null, error: result };
}

export interface WaitedOperation extends StartedOperation {
  /** The job was started but had not ended within the wait. */
  stillRunning: boolean;
}

/** Starts the operation and waits up to 15 s for its end. */
export async function runOperation(request: OperationStart): Promise<WaitedOperation> {
  const started = await startOperation(request);
  if (!started.job) return { ...started, stillRunning: false };
  const ended = await useOperationsStore.getState().waitForJob(started.job.id, OPERATION_WAIT_MS);
  return { job: ended ?? null, error: null, stillRunning: ended === undefined };
}

/** The first error of a job that did not complete cleanly, else null. */
export function jobFailure(job: OperationJob): ErrorRecord | null {
  if (job.status !== "failed" && job.status !== "completedWithErrors") return null;
  const first = job.summary?.errors[0];
  return { code: first?.code ?? "INTERNAL", message: first?.message ?? "", retryable: false, location: first?.path };
}
