// Shows, over everything, the one question that is due now (see currentPrompt).

import { translateCount } from "../../i18n/format";
import { translate } from "../../i18n/translate";
import { ConfirmDialog } from "./ConfirmDialog";
import { ConflictPrompt } from "./ConflictPrompt";
import { ErrorPrompt } from "./ErrorPrompt";
import { jobTitle } from "./jobRules";
import { useOperationsStore } from "./operationsStore";
import { currentPrompt } from "./promptOrder";
import { RecoveryNotice } from "./RecoveryNotice";

export function PromptHost() {
  const jobs = useOperationsStore((state) => state.jobs);
  const recovery = useOperationsStore((state) => state.recovery);
  const pendingCancelJobId = useOperationsStore((state) => state.pendingCancelJobId);
  const pendingPermanentDelete = useOperationsStore((state) => state.pendingPermanentDelete);
  const pendingTrash = useOperationsStore((state) => state.pendingTrash);
  const store = useOperationsStore.getState();
  const prompt = currentPrompt({ jobs, recovery, pendingCancelJobId, pendingPermanentDelete, pendingTrash });
  switch (prompt?.kind) {
    case undefined:
      return null;
    case "recovery":
      return recovery && <RecoveryNotice recovery={recovery} />;
    case "conflict":
      return <ConflictPrompt job={prompt.job} />;
    case "error":
      return <ErrorPrompt job={prompt.job} />;
    case "permanentDelete":
      return (
        <ConfirmDialog
          title={translate("operations.permanentDelete.title")}
          body={translateCount("operations.permanentDelete.body", prompt.sources.length)}
          confirmLabel={translate("operations.permanentDelete.confirm")}
          onConfirm={() => void store.confirmPermanentDelete()}
          onCancel={store.closePermanentDelete}
        />
      );
    case "cancel":
      return (
        <ConfirmDialog
          title={translate("operations.cancelConfirm.title")}
          body={translate("operations.cancelConfirm.body", { action: jobTitle(prompt.job) })}
          cancelLabel={translate("operations.cancelConfirm.keepGoing")}
          confirmLabel={translate("operations.cancelConfirm.confirm")}
          onConfirm={() => void store.confirmCancelJob()}
          onCancel={store.closeCancelConfirm}
        />
      );
    case "trash":
      return (
        <ConfirmDialog
          title={translate("operations.trashConfirm.confirmTitle")}
          body={translateCount("operations.trashConfirm.confirmBody", prompt.sources.length)}
          cancelLabel={translate("operations.trashConfirm.cancel")}
          confirmLabel={translate("operations.trashConfirm.confirm")}
          onConfirm={() => void store.confirmMoveToTrash()}
          onCancel={store.closeMoveToTrash}
          testId="trash-confirm"
        />
      );
  }
}
