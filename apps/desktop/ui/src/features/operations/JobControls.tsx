// The buttons of one job; the Job Center adds Dismiss for finished jobs.

import { translate } from "../../i18n/translate";
import type { OperationJob } from "../../ipc/generated/records";
import { Button } from "../../ui/Button";
import { canRetryElevated, isActive, isFinal } from "./jobRules";
import { useOperationsStore } from "./operationsStore";

export function JobControls({ job, withDismiss }: { job: OperationJob; withDismiss?: boolean }) {
  const store = useOperationsStore.getState();
  const final = isFinal(job.status);
  return (
    <div className="flex flex-wrap items-center gap-1.5">
      {job.status === "running" && (
        <Button size="sm" onClick={() => void store.pauseJob(job.id)}>
          {translate("operations.jobCenter.pause")}
        </Button>
      )}
      {job.status === "paused" && (
        <Button size="sm" onClick={() => void store.resumeJob(job.id)}>
          {translate("operations.jobCenter.resume")}
        </Button>
      )}
      {isActive(job.status) && job.status !== "queued" && (
        <Button size="sm" onClick={() => void store.requestCancelJob(job.id)}>
          {translate("operations.jobCenter.cancel")}
        </Button>
      )}
      {final && job.canRetryFailed && (
        <Button size="sm" onClick={() => void store.retryFailed(job.id)}>
          {translate("operations.jobCenter.retryFailed")}
        </Button>
      )}
      {canRetryElevated(job) && (
        <Button size="sm" onClick={() => void store.retryElevated(job.id)}>
          {translate("operations.jobCenter.retryElevated")}
        </Button>
      )}
      {withDismiss && final && (
        <Button size="sm" variant="ghost" onClick={() => void store.removeJob(job.id)}>
          {translate("operations.jobCenter.dismiss")}
        </Button>
      )}
    </div>
  );
}
