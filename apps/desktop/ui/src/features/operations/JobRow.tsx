// One job in the Job Center: title and status, progress, current item, facts, warnings,
// errors, the item list on demand and the controls.

import { useState } from "react";
import { formatBytes, formatDateTime, formatNumber, translateCount } from "../../i18n/format";
import { translate } from "../../i18n/translate";
import type { OperationJob } from "../../ipc/generated/records";
import { Button } from "../../ui/Button";
import { Icon } from "../../ui/Icon";
import { JobControls } from "./JobControls";
import { handledItems, isActive, remainingTimeText } from "./jobRules";
import { JobHeadline, JobStatusIcon } from "./JobVisuals";

const SHOWN_ERRORS = 30;

function jobFacts(job: OperationJob): string[] {
  const facts = [translateCount("operations.jobCenter.itemsSummary", job.totalItems, { done: formatNumber(handledItems(job)) })];
  if (job.bytesTotal > 0) facts.push(`${formatBytes(job.bytesDone)} / ${formatBytes(job.bytesTotal)}`);
  const active = isActive(job.status);
  if (active && job.bytesPerSec > 0) facts.push(translate("operations.jobCenter.speed", { speed: formatBytes(job.bytesPerSec) }));
  if (active && (job.etaMs ?? 0) > 0) facts.push(translate("operations.jobCenter.eta", { time: remainingTimeText(job.etaMs ?? 0) }));
  if (job.finishedAt !== undefined) facts.push(formatDateTime(job.finishedAt));
  return facts;
}

export function JobRow({ job }: { job: OperationJob }) {
  const [expanded, setExpanded] = useState(false);
  const errors = job.summary?.errors ?? [];
  return (
    <li className="flex gap-3 rounded-md border border-border-subtle bg-surface px-3 py-2.5" data-job-id={job.id} data-job-status={job.status}>
      <JobStatusIcon status={job.status} />
      <div className="flex min-w-0 flex-1 flex-col gap-1.5">
        <JobHeadline job={job} />
        {job.currentPath && (
          <div className="truncate text-sm text-tertiary" title={job.currentPath}>
            {job.currentPath}
          </div>
        )}
        <div className="flex flex-wrap gap-x-3 text-sm text-secondary tabular-nums">
          {jobFacts(job).map((fact) => (
            <span key={fact}>{fact}</span>
          ))}
        </div>
        {job.warnings.map((warning) => (
          <div key={warning} className="text-sm text-warning">
            {warning}
          </div>
        ))}
        {errors.length > 0 && (
          <div className="text-sm text-danger">
            <div>{translateCount("operations.jobCenter.errorCount", errors.length)}</div>
            {expanded && (
              <ul className="selectable mt-0.5 flex flex-col gap-0.5 break-all">
                {errors.slice(0, SHOWN_ERRORS).map((error, index) => (
                  <li key={index}>{`${error.code}: ${error.message} — ${error.path}`}</li>
                ))}
              </ul>
            )}
          </div>
        )}
        <div className="flex flex-wrap items-center justify-between gap-2">
          <Button size="sm" variant="ghost" aria-expanded={expanded} onClick={() => setExpanded(!expanded)}>
            <Icon name={expanded ? "chevronUp" : "chevronDown"} size={14} />
            {expanded ? translate("operations.jobCenter.hideItems") : translate("operations.jobCenter.showItems", { count: formatNumber(job.items.length) })}
          </Button>
          <JobControls job={job} withDismiss />
        </div>
        {expanded && (
          <ul className="max-h-[160px] overflow-y-auto rounded-sm border border-border-subtle" data-testid="job-items">
            {job.items.map((item) => (
              <li key={item.id} className="flex items-center gap-2 px-2 py-1 text-sm">
                {item.kind === "folder" ? (
                  <Icon name="folder" size={14} className="text-secondary" />
                ) : (
                  <span className="flex w-3.5 justify-center text-tertiary" aria-hidden="true">
                    •
                  </span>
                )}
                <span className="min-w-0 flex-1 truncate text-primary" title={item.source}>
                  {item.name}
                </span>
                <span className="shrink-0 text-secondary">{translate(`operations.itemStatus.${item.status}`)}</span>
              </li>
            ))}
          </ul>
        )}
      </div>
    </li>
  );
}
