// The status icon, headline and progress bar of a job, coloured by its status.

import { translate } from "../../i18n/translate";
import type { OperationJob } from "../../ipc/generated/records";
import { cn } from "../../ui/cn";
import { SpinnerRing } from "../../ui/Feedback";
import { Icon, type IconName } from "../../ui/Icon";
import { isActive, jobTitle, originPrefix, progressPercent } from "./jobRules";
import type { JobStatus } from "../../ipc/types";

const ICON_OF: Partial<Record<JobStatus, IconName>> = {
  completed: "check",
  failed: "warning",
  waitingError: "warning",
  paused: "pause",
};

function iconTone(status: JobStatus): string {
  if (status === "completed") return "bg-success-soft text-success";
  if (status === "failed" || status === "waitingError") return "bg-danger-soft text-danger";
  return "bg-accent-soft text-accent";
}

export function JobStatusIcon({ status, small }: { status: JobStatus; small?: boolean }) {
  const spinning = status === "queued" || status === "running";
  return (
    <span className={cn("flex shrink-0 items-center justify-center rounded-full", small ? "size-6" : "size-8", iconTone(status))} data-status-icon={status}>
      {spinning ? <SpinnerRing /> : <Icon name={ICON_OF[status] ?? "info"} size={small ? 14 : 16} />}
    </span>
  );
}

function barTone(status: JobStatus): string {
  if (status === "waitingError" || status === "failed") return "bg-danger";
  if (status === "paused" || status === "completedWithErrors") return "bg-warning";
  return "bg-accent";
}

function JobProgressBar({ job, percent }: { job: OperationJob; percent: number }) {
  return (
    <div
      role="progressbar"
      aria-label={translate("operations.jobCenter.progressLabel")}
      aria-valuemin={0}
      aria-valuemax={100}
      aria-valuenow={percent}
      className="h-1.5 w-full overflow-hidden rounded-full bg-subtle"
    >
      <div className={cn("h-full rounded-full transition-[width] duration-200", barTone(job.status))} style={{ width: `${percent}%` }} />
    </div>
  );
}

function JobStatusText({ job }: { job: OperationJob }) {
  const status = translate(`operations.status.${job.status}`);
  return <span className="shrink-0 text-sm text-secondary tabular-nums">{isActive(job.status) ? `${status} · ${progressPercent(job)}%` : status}</span>;
}

/** The title with its origin, the status and the progress bar, as the job center and the popover show them. */
export function JobHeadline({ job, titleClassName }: { job: OperationJob; titleClassName?: string }) {
  return (
    <>
      <div className="flex items-baseline gap-2">
        <span className={cn("min-w-0 flex-1 truncate font-medium text-primary", titleClassName)}>
          {originPrefix(job)}
          {jobTitle(job)}
        </span>
        <JobStatusText job={job} />
      </div>
      <JobProgressBar job={job} percent={progressPercent(job)} />
    </>
  );
}
