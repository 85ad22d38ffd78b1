// Which one question the prompt host shows: the recovery notice, then the oldest job's conflict
// or error question, then the confirmations.

import type { OperationJob } from "../../ipc/generated/records";
import { promptJob } from "./jobRules";
import type { OperationsState } from "./operationsStore";

export const RECOVERY_LISTED_JOBS = 8;

type Prompt =
  | { kind: "recovery" }
  | { kind: "conflict"; job: OperationJob }
  | { kind: "error"; job: OperationJob }
  | { kind: "permanentDelete"; sources: string[] }
  | { kind: "cancel"; job: OperationJob }
  | { kind: "trash"; sources: string[] };

type PromptFields = Pick<OperationsState, "jobs" | "recovery" | "pendingCancelJobId" | "pendingPermanentDelete" | "pendingTrash">;

export function currentPrompt(state: PromptFields): Prompt | null {
  if (state.recovery) return { kind: "recovery" };
  const waiting = promptJob(state.jobs);
  if (waiting) return waiting.status === "waitingConflict" ? { kind: "conflict", job: waiting } : { kind: "error", job: waiting };
  if (state.pendingPermanentDelete) return { kind: "permanentDelete", sources: state.pendingPermanentDelete.sources };
  const cancelling = state.jobs.find((job) => job.id === state.pendingCancelJobId);
  if (cancelling) return { kind: "cancel", job: cancelling };
  if (state.pendingTrash) return { kind: "trash", sources: state.pendingTrash.sources };
  return null;
}
