// Starting file operations and waiting for their end, for renaming, new items, drops and
// paste. A start failure is reported here; a job is followed through the job list until it is
// final, and the local tabs it touched are reloaded then.

import { translate } from "../i18n/translate";
import { api } from "../ipc/api";
import { normalizeError, type ErrorRecord } from "../ipc/errors";
import type { JobStatus, OperationJob, OperationRequest } from "../ipc/transferTypes";
import { parentPath, pathsEqual } from "../browser/paths";
import { useBrowserStore } from "../stores/browserStore";
import { useNotificationStore } from "../stores/notificationStore";

export const OPERATION_WAIT_MS = 15000;
const POLL_MS = 120;
const FINAL: ReadonlySet<JobStatus> = new Set(["completed", "completedWithErrors", "cancelled", "failed"]);

export const isFinalJob = (job: OperationJob) => FINAL.has(job.status);

export interface StartedOperation {
  job: OperationJob | null;
  error: ErrorRecord | null;
}

export async function startOperation(request: OperationRequest): Promise<StartedOperation> {
  try {
    const job = await api.startOperation(request);
    void followJob(job).then(refreshTouchedTabs);
    return { job, error: null };
  } catch (failure) {
    const error = normalizeError(failure);
    useNotificationStore.getState().pushError(error, translate("operationStart.failed"));
    return { job: null, error };
  }
}

const sleep = (ms: number) => new Promise((resolve) => setTimeout(resolve, ms));

/** The job once final, or null when it is not final within `limitMs`. */
export async function followJob(job: OperationJob, limitMs = Number.POSITIVE_INFINITY): Promise<OperationJob | null> {
  const deadline = Date.now() + limitMs;
  let current = job;
  while (!isFinalJob(current)) {
    if (Date.now() >= deadline) return null;
    await sleep(POLL_MS);
    try {
      const listed = (await api.listOperations()).find((item) => item.id === job.id);
      if (!listed) return null;
      current = listed;
    } catch {
      return null;
    }
  }
  return current;
}

export interface WaitedOperation extends StartedOperation {
  /** The job was started but had not ended within the wait. */
  stillRunning: boolean;
}

/** Starts the operation and waits for its end as far as the caller may. */
export async function runOperation(request: OperationRequest): Promise<WaitedOperation> {
  const started = await startOperation(request);
  if (!started.job) return { ...started, stillRunning: false };
  const ended = await followJob(started.job, OPERATION_WAIT_MS);
  return { job: ended, error: null, stillRunning: ended === null };
}

/** The first error of a job that did not complete cleanly, else null. */
export function jobFailure(job: OperationJob): ErrorRecord | null {
  if (job.status !== "failed" && job.status !== "completedWithErrors") return null;
  const first = job.summary?.errors[0];
  return { code: first?.code ?? "INTERNAL", message: first?.message ?? "", retryable: false, location: first?.path };
}

function refreshTouchedTabs(job: OperationJob | null): void {
  if (!job) return;
  const store = useBrowserStore.getState();
  const folders = [job.destination, ...job.sources.map((source) => parentPath(source, store.platform))].filter(
    (folder): folder is string => Boolean(folder),
  );
  for (const tab of store.tabs) {
    if (tab.location.provider !== "local") continue;
    if (folders.some((folder) => pathsEqual(folder, tab.location.path, store.platform))) void store.refresh(tab.id);
  }
}
