// The nearby transfer's rules the window shows: the pairing code's form, when a typed code can
// be confirmed, a job's progress and buttons, the job order, and short lists of names.

import type { IncomingOffer, NearbyStatus, NearbyTransferJob, Settings } from "../ipc/generated/records";
import { baseName } from "../model/paths";

/** The payload of the nearby event: the records are the back end's, tagged by "kind". */
export type NearbyEvent =
  | { kind: "incomingOffer"; offer: IncomingOffer }
  | { kind: "incomingResolved"; pairingId: string }
  | { kind: "alwaysAllow"; deviceId: string; deviceName: string }
  | { kind: "jobUpdated"; job: NearbyTransferJob };

/** The only protocol this program sends with. */
export const NEARBY_PROTOCOL = 1;

const CODE_DIGITS = 6;
const MISSING_CODE = "-".repeat(CODE_DIGITS);
const FINAL_STATUSES = new Set(["completed", "failed", "cancelled", "declined"]);

const digitsOf = (text: string): string => text.replace(/[^0-9]/g, "");

/** Six digits as two groups of three; any other code as it is; none as six hyphens. */
export function formatPairingCode(code: string | null | undefined): string {
  if (!code) return MISSING_CODE;
  const digits = digitsOf(code);
  return digits.length === CODE_DIGITS ? `${digits.slice(0, 3)} ${digits.slice(3)}` : code;
}

/** Whether exactly six digits remain once everything else is dropped, as the back end counts them. */
export const codeReady = (typed: string): boolean => digitsOf(typed).length === CODE_DIGITS;

export const isFinalStatus = (status: string): boolean => FINAL_STATUSES.has(status);

/** The whole percentage sent or received, within 0..100; 0 while nothing is to be sent. */
export function progressPercent(job: Pick<NearbyTransferJob, "totalBytes" | "transferredBytes">): number {
  if (job.totalBytes <= 0) return 0;
  return Math.min(100, Math.max(0, Math.floor((job.transferredBytes * 100) / job.totalBytes)));
}

type JobButton = "pause" | "resume" | "cancel";

/** A running job can be paused or resumed and cancelled, a waiting one only cancelled, a final one neither. */
export function jobButtons(job: Pick<NearbyTransferJob, "status" | "paused">): JobButton[] {
  if (isFinalStatus(job.status)) return [];
  if (job.status === "transferring" || job.status === "paused") return [job.paused ? "resume" : "pause", "cancel"];
  return ["cancel"];
}

/**
 * Whether a record of a job may replace the one kept. Events and answers come from several
 * threads in any order: an older record, or a running one after the job's end, would show the
 * transfer as it no longer is.
 */
export function replacesJob(kept: NearbyTransferJob | undefined, next: NearbyTransferJob): boolean {
  if (!kept) return true;
  if (isFinalStatus(kept.status) && !isFinalStatus(next.status)) return false;
  return next.updatedMs >= kept.updatedMs;
}

/** The kept jobs with the listed ones merged in by `replacesJob`, newest first. */
export function mergeJobs(kept: readonly NearbyTransferJob[], listed: readonly NearbyTransferJob[]): NearbyTransferJob[] {
  const byId = new Map(kept.map((job) => [job.id, job]));
  for (const job of listed) if (replacesJob(byId.get(job.id), job)) byId.set(job.id, job);
  return sortJobs([...byId.values()]);
}

/** Newest first; jobs of the same millisecond by id. */
function sortJobs(jobs: readonly NearbyTransferJob[]): NearbyTransferJob[] {
  return [...jobs].sort((a, b) => b.createdMs - a.createdMs || (a.id < b.id ? -1 : a.id > b.id ? 1 : 0));
}

/** The base names of the first `limit` paths joined by commas, then "… +N" for the rest. */
export function namesLine(paths: readonly string[], limit: number): string {
  const shown = paths.slice(0, limit).map(baseName).join(", ");
  return paths.length > limit ? `${shown}… +${paths.length - limit}` : shown;
}

/** The allowed device ids of the settings, else of the status. */
export function allowedDevices(settings: Settings | null, status: NearbyStatus | null): string[] {
  return settings?.nearbyTransfer.allowedDevices ?? status?.allowedDeviceIds ?? [];
}
