// The notice about operations the last run did not finish, until the user acknowledges it.

import { translateCount } from "../../i18n/format";
import { translate } from "../../i18n/translate";
import type { OperationRecovery } from "../../ipc/generated/records";
import { Button } from "../../ui/Button";
import { Dialog } from "../../ui/Dialog";
import { jobTitle } from "./jobRules";
import { useOperationsStore } from "./operationsStore";
import { RECOVERY_LISTED_JOBS } from "./promptOrder";

export function RecoveryNotice({ recovery }: { recovery: OperationRecovery }) {
  const store = useOperationsStore.getState();
  const message = recovery.message || translateCount("operations.recovery.summary", recovery.incompleteJobs.length);
  return (
    <Dialog
      open
      onOpenChange={() => undefined}
      title={translate("operations.recovery.title")}
      description={translate("operations.recovery.description")}
      hideClose
      dismissible={false}
      footer={
        <>
          <Button onClick={store.openJobCenter}>{translate("operations.jobCenter.open")}</Button>
          <Button variant="primary" onClick={() => void store.dismissRecovery()}>
            {translate("operations.recovery.dismiss")}
          </Button>
        </>
      }
    >
      <div className="flex flex-col gap-2 text-md" data-testid="recovery-notice">
        <p className="text-primary">{message}</p>
        <ul className="flex flex-col gap-1">
          {recovery.incompleteJobs.slice(0, RECOVERY_LISTED_JOBS).map((job) => (
            <li key={job.id} className="flex items-center justify-between gap-3 rounded-sm bg-subtle px-2 py-1">
              <span className="min-w-0 truncate text-primary">{jobTitle(job)}</span>
              <span className="shrink-0 text-sm text-warning">{translate("operations.recovery.incomplete")}</span>
            </li>
          ))}
        </ul>
        {recovery.cleanedTempFiles.length > 0 && (
          <p className="text-secondary">{translateCount("operations.recovery.cleaned", recovery.cleanedTempFiles.length)}</p>
        )}
      </div>
    </Dialog>
  );
}
