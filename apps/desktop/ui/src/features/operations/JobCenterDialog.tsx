// The Job Center: the undo and redo bar, every job (active first, newest first in each group)
// and the nearby-transfer section.

import { translate } from "../../i18n/translate";
import { Button } from "../../ui/Button";
import { Dialog } from "../../ui/Dialog";
import { EmptyState } from "../../ui/Feedback";
import { NearbyJobList } from "../nearby";
import { Icon } from "../../ui/Icon";
import { jobCenterOrder, redoLabel, undoLabel } from "./jobRules";
import { JobRow } from "./JobRow";
import { useOperationsStore } from "./operationsStore";

export function JobCenterDialog() {
  const open = useOperationsStore((state) => state.jobCenterOpen);
  const jobs = useOperationsStore((state) => state.jobs);
  const history = useOperationsStore((state) => state.history);
  const store = useOperationsStore.getState();
  const ordered = jobCenterOrder(jobs);
  return (
    <Dialog
      open={open}
      onOpenChange={(next) => (next ? store.openJobCenter() : store.closeJobCenter())}
      title={translate("operations.jobCenter.title")}
      description={translate("operations.jobCenter.description")}
      size="lg"
      className="max-h-[min(640px,88vh)]"
    >
      <div className="flex flex-col gap-3" data-testid="job-center">
        <div className="flex gap-2">
          <Button size="sm" disabled={!history.undo} onClick={() => void store.undo()}>
            <Icon name="undo" size={14} />
            {undoLabel(history.undo)}
          </Button>
          <Button size="sm" disabled={!history.redo} onClick={() => void store.redo()}>
            <Icon name="redo" size={14} />
            {redoLabel(history.redo)}
          </Button>
        </div>
        {ordered.length ? (
          <ul className="flex flex-col gap-2">
            {ordered.map((job) => (
              <JobRow key={job.id} job={job} />
            ))}
          </ul>
        ) : (
          <EmptyState icon="clock" title={translate("operations.jobCenter.emptyTitle")} description={translate("operations.jobCenter.emptyDescription")} />
        )}
        <section className="flex flex-col gap-2 border-t border-border-subtle pt-2" data-testid="job-center-nearby">
          <h3 className="text-sm font-semibold text-secondary">{translate("nearby.title")}</h3>
          <NearbyJobList />
        </section>
      </div>
    </Dialog>
  );
}
