// The status bar's job button and its popover with the five most relevant jobs.

import { useEffect, useRef } from "react";
import { formatNumber, translateCount } from "../../i18n/format";
import { translate } from "../../i18n/translate";
import type { OperationJob } from "../../ipc/generated/records";
import { Button } from "../../ui/Button";
import { SpinnerRing } from "../../ui/Feedback";
import { Icon } from "../../ui/Icon";
import { JobControls } from "./JobControls";
import { isActive, jobCenterOrder, progressPercent } from "./jobRules";
import { JobHeadline } from "./JobVisuals";
import { useOperationsStore } from "./operationsStore";

const POPOVER_JOBS = 5;
// The room of one job with its controls. The popover keeps the room of all five whatever it holds,
// so that its heading and buttons stay under the pointer while jobs come and go.
const JOB_SLOT_PX = 84;
const HEADING_PX = 40;
const frameHeight = `min(${POPOVER_JOBS * JOB_SLOT_PX + HEADING_PX}px, calc(100vh - 96px))`;

function jobButtonText(jobs: readonly OperationJob[]): string {
  const active = jobs.filter((job) => isActive(job.status));
  if (!active.length) return translate("operations.jobsIdle", { count: formatNumber(jobs.length) });
  const text = translateCount("operations.jobsActive", active.length);
  return active.length === 1 ? `${text} · ${progressPercent(active[0])}%` : text;
}

function PopoverJob({ job }: { job: OperationJob }) {
  return (
    <li className="flex flex-col gap-1 py-2" data-job-id={job.id}>
      <JobHeadline job={job} titleClassName="text-md" />
      {isActive(job.status) && <JobControls job={job} />}
    </li>
  );
}

function JobPopover() {
  const jobs = useOperationsStore((state) => state.jobs);
  const store = useOperationsStore.getState();
  return (
    <div
      role="dialog"
      aria-label={translate("operations.jobCenter.title")}
      className="surface-popover animate-pop-in absolute right-0 bottom-full z-(--z-popover) mb-2 flex w-[min(360px,calc(100vw-24px))] flex-col p-3"
      style={{ height: frameHeight }}
      data-testid="job-popover"
    >
      <div className="flex items-center justify-between gap-2">
        <h2 className="font-semibold text-primary">{translate("operations.jobCenter.title")}</h2>
        <Button size="sm" onClick={store.openJobCenter}>
          {translate("operations.jobCenter.open")}
        </Button>
      </div>
      <ul className="min-h-0 flex-1 divide-y divide-border-subtle overflow-y-auto">
        {jobCenterOrder(jobs)
          .slice(0, POPOVER_JOBS)
          .map((job) => (
            <PopoverJob key={job.id} job={job} />
          ))}
      </ul>
    </div>
  );
}

export function JobStatusButton() {
  const jobs = useOperationsStore((state) => state.jobs);
  const open = useOperationsStore((state) => state.statusPopoverOpen);
  const frame = useRef<HTMLDivElement>(null);

  useEffect(() => {
    if (!open) return;
    const close = useOperationsStore.getState().closeStatusPopover;
    const onPointer = (event: PointerEvent) => {
      if (!frame.current?.contains(event.target as Node)) close();
    };
    const onKey = (event: KeyboardEvent) => {
      if (event.key === "Escape") close();
    };
    document.addEventListener("pointerdown", onPointer, true);
    document.addEventListener("keydown", onKey);
    return () => {
      document.removeEventListener("pointerdown", onPointer, true);
      document.removeEventListener("keydown", onKey);
    };
  }, [open]);

  if (!jobs.length) return null;
  const busy = jobs.some((job) => isActive(job.status));
  return (
    <div ref={frame} className="relative">
      <Button
        size="sm"
        variant="ghost"
        aria-expanded={open}
        aria-haspopup="dialog"
        onClick={useOperationsStore.getState().toggleStatusPopover}
        data-testid="job-button"
      >
        {busy ? <SpinnerRing /> : <Icon name="check" size={14} className="text-success" />}
        <span className="tabular-nums">{jobButtonText(jobs)}</span>
      </Button>
      {open && <JobPopover />}
    </div>
  );
}
