// What the interface derives from a job record: its status group, the merge rules against late
// or out-of-order updates and for progress updates, progress, remaining time, titles and the
// text of a finished job.

import { translate } from "../../i18n/translate";
import { translateCount } from "../../i18n/format";
import type { HistoryEntrySummary, OperationJob, OperationJobChange } from "../../ipc/generated/records";
import type { JobStatus } from "../../ipc/types";

const FINAL = new Set<JobStatus>(["completed", "completedWithErrors", "cancelled", "failed"]);

export const isFinal = (status: JobStatus): boolean => FINAL.has(status);
export const isActive = (status: JobStatus): boolean => !FINAL.has(status);

function progressSum(job: OperationJob): number {
  return job.bytesDone + job.completedItems + job.skippedItems + job.failedItems;
}

/** A progress update carries the items that changed only; a whole job carries them all. */
export const isJobChange = (update: OperationJob | OperationJobChange): update is OperationJobChange => "changedItems" in update;

/** The stored job after a progress update: the update's record over the stored sources and items, the changed items put in their places. */
export function withChange(stored: OperationJob, change: OperationJobChange): OperationJob {
  const items = [...stored.items];
  for (const { index, item } of change.changedItems) if (index < items.length) items[index] = item;
  return { ...change.job, sources: stored.sources, items };
}

/** True when an incoming snapshot would move the stored job backwards. */
export function isStaleUpdate(incoming: OperationJob, stored: OperationJob | undefined): boolean {
  if (!stored) return false;
  if (incoming.status === "queued" && stored.status !== "queued") return true;
  if (isFinal(stored.status) && !isFinal(incoming.status)) return true;
  if (incoming.status === stored.status) {
    if (isFinal(incoming.status)) return true;
    if (progressSum(incoming) < progressSum(stored)) return true;
  }
  return false;
}

export const byCreatedAt = (a: OperationJob, b: OperationJob): number => a.createdAt - b.createdAt;

/** Active jobs first, then the others, each group newest first. */
export function jobCenterOrder(jobs: readonly OperationJob[]): OperationJob[] {
  const newestFirst = [...jobs].sort((a, b) => b.createdAt - a.createdAt);
  return [...newestFirst.filter((job) => isActive(job.status)), ...newestFirst.filter((job) => isFinal(job.status))];
}

export function handledItems(job: OperationJob): number {
  return job.completedItems + job.skippedItems + job.failedItems;
}

export function progressPercent(job: OperationJob): number {
  if (job.bytesTotal > 0) {
    const percent = Math.floor((Math.min(job.bytesDone, job.bytesTotal) / job.bytesTotal) * 100);
    return Math.max(0, Math.min(100, percent));
  }
  if (job.totalItems > 0) return Math.min(100, Math.floor((handledItems(job) * 100) / job.totalItems));
  return 0;
}

export function remainingTimeText(etaMs: number): string {
  const seconds = Math.max(0, Math.round(etaMs / 1000));
  if (seconds < 60) return `${seconds}s`;
  const minutes = Math.floor(seconds / 60);
  if (minutes < 60) return `${minutes}m ${seconds % 60}s`;
  return `${Math.floor(minutes / 60)}h ${minutes % 60}m`;
}

function titleOf(kind: OperationJob["kind"], count: number): string {
  return translateCount(`operations.jobTitle.${kind}`, Math.max(1, count));
}

function jobCount(job: OperationJob): number {
  return Math.max(1, job.sources.length || job.totalItems);
}

export const jobTitle = (job: OperationJob): string => titleOf(job.kind, jobCount(job));

export function originPrefix(job: OperationJob): string {
  if (job.origin === "user") return "";
  return `${translate(`operations.origin.${job.origin}`)} · `;
}

export const historyTitle = (entry: HistoryEntrySummary): string => titleOf(entry.kind, entry.itemCount);

export function undoLabel(entry: HistoryEntrySummary | undefined): string {
  return entry ? translate("operations.undoNamed", { action: historyTitle(entry) }) : translate("operations.undo");
}

export function redoLabel(entry: HistoryEntrySummary | undefined): string {
  return entry ? translate("operations.redoNamed", { action: historyTitle(entry) }) : translate("operations.redo");
}

/** The polite announcement of a job that has just finished, or null for one that has not. */
export function finishedAnnouncement(job: OperationJob): string | null {
  const action = originPrefix(job) + jobTitle(job);
  switch (job.status) {
    case "cancelled":
      return translate("operations.cancelledTitle", { action });
    case "failed":
      return translate("operations.failedTitle", { action });
    case "completedWithErrors":
      return translate("operations.completedWithErrorsTitle", { action });
    case "completed": {
      const result = job.destination
        ? translate("operations.completedTo", { destination: job.destination })
        : translateCount(`operations.completedDescription.${job.kind}`, jobCount(job));
      return `${action}. ${result}`;
    }
    default:
      return null;
  }
}

const ELEVATED_RETRY_KINDS = new Set<OperationJob["kind"]>(["copy", "move", "delete"]);

export function canRetryElevated(job: OperationJob): boolean {
  return isFinal(job.status) && ELEVATED_RETRY_KINDS.has(job.kind) && (job.summary?.errors.some((error) => error.code === "ACCESS_DENIED") ?? false);
}

/** The job whose question is shown: the oldest waiting for a conflict choice, else the oldest waiting on an error. */
export function promptJob(jobs: readonly OperationJob[]): OperationJob | undefined {
  const ordered = [...jobs].sort(byCreatedAt);
  return (
    ordered.find((job) => job.status === "waitingConflict" && job.pendingConflict) ?? ordered.find((job) => job.status === "waitingError" && job.pendingError)
  );
}
