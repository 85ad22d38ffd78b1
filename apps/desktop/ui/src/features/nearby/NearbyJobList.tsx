// The nearby transfers, one card per job in the store's order: direction and peer, the status,
// sizes and counts, the progress bar, the current item, the destination, the error, and Pause,
// Resume and Cancel while the job is not over. The dialog and the Job Center show it alike.

import { formatBytes, formatNumber } from "../../i18n/format";
import { translate } from "../../i18n/translate";
import type { NearbyTransferJob } from "../../ipc/generated/records";
import { useNearbyStore } from "../../nearby/nearbyStore";
import { jobButtons, progressPercent } from "../../nearby/nearbyRules";
import { Button } from "../../ui/Button";
import { cn } from "../../ui/cn";

const STATUS_TONE: Record<string, string> = {
  completed: "bg-success-soft text-success",
  failed: "bg-danger-soft text-danger",
  declined: "bg-danger-soft text-danger",
  paused: "bg-warning-soft text-warning",
  cancelled: "bg-subtle text-secondary",
};

function JobCard({ job }: { job: NearbyTransferJob }) {
  const store = useNearbyStore.getState();
  const percent = progressPercent(job);
  const title = translate(job.direction === "send" ? "nearby.job.sending" : "nearby.job.receiving", { name: job.peerName });
  return (
    <li className="flex flex-col gap-1.5 rounded-md border border-border-subtle bg-surface px-3 py-2.5" data-nearby-job={job.id} data-status={job.status}>
      <div className="flex items-center gap-2">
        <span className="min-w-0 flex-1 truncate font-medium text-primary" title={title}>
          {title}
        </span>
        <span className={cn("shrink-0 rounded-full px-2 py-0.5 text-xs font-medium", STATUS_TONE[job.status] ?? "bg-accent-soft text-accent")}>
          {translate(`nearby.job.status.${job.status}`)}
        </span>
      </div>
      <div className="text-sm text-secondary tabular-nums">
        {`${formatBytes(job.transferredBytes)} / ${formatBytes(job.totalBytes)} · ${formatNumber(job.completedItems)}/${formatNumber(job.totalItems)}`}
      </div>
      <div
        role="progressbar"
        aria-label={translate("nearby.job.progress", { name: job.peerName })}
        aria-valuemin={0}
        aria-valuemax={100}
        aria-valuenow={percent}
        className="h-1.5 w-full overflow-hidden rounded-full bg-subtle"
      >
        <div className={cn("h-full rounded-full transition-[width] duration-200", job.error ? "bg-danger" : "bg-accent")} style={{ width: `${percent}%` }} />
      </div>
      {job.currentItem && (
        <div className="truncate text-sm text-tertiary" title={job.currentItem}>
          {job.currentItem}
        </div>
      )}
      {job.destination && (
        <div className="truncate text-sm text-tertiary" title={job.destination}>
          {translate("nearby.job.destination", { path: job.destination })}
        </div>
      )}
      {job.error && (
        <div role="alert" className="text-sm text-danger">
          {job.error}
        </div>
      )}
      {jobButtons(job).length > 0 && (
        <div className="flex justify-end gap-2">
          {jobButtons(job).map((button) => (
            <Button
              key={button}
              size="sm"
              variant={button === "cancel" ? "ghost" : "secondary"}
              onClick={() => void (button === "cancel" ? store.cancelJob(job.id) : store.pauseJob(job.id, button === "pause"))}
            >
              {translate(`nearby.job.${button}`)}
            </Button>
          ))}
        </div>
      )}
    </li>
  );
}

export function NearbyJobList() {
  const jobs = useNearbyStore((state) => state.jobs);
  if (jobs.length === 0) return <p className="px-1 py-2 text-md text-tertiary">{translate("nearby.jobsEmpty")}</p>;
  return (
    <ul className="flex flex-col gap-2" data-testid="nearby-jobs">
      {jobs.map((job) => (
        <JobCard key={job.id} job={job} />
      ))}
    </ul>
  );
}
