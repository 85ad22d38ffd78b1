// The custom actions' dialogs over the window: the confirmation before a run, the checksums of
// the SHA-256 action, and the review of the actions an import added.

import { formatBytes } from "../../i18n/format";
import { translate } from "../../i18n/translate";
import { notices } from "../../services/notices";
import { useSettingsStore } from "../../stores/settingsStore";
import { Button } from "../../ui/Button";
import { Callout } from "../../ui/Callout";
import { Dialog } from "../../ui/Dialog";
import { commandLine, withoutActions } from "./actionRules";
import { useActionsStore } from "./actionsStore";

const COPIED_NOTICE_MS = 2000;

export function ShellModeWarning() {
  return (
    <Callout tone="warning" title={translate("actions.shellWarningTitle")}>
      {translate("actions.shellWarning")}
    </Callout>
  );
}

function ConfirmRunDialog() {
  const pending = useActionsStore((state) => state.pendingConfirm);
  const { confirmPending, cancelPending } = useActionsStore.getState();
  if (!pending) return null;
  return (
    <Dialog
      open
      onOpenChange={(open) => !open && cancelPending()}
      title={translate("actions.confirm.title", { name: pending.actionName })}
      description={translate("actions.confirm.description", { count: pending.paths.length })}
      size="sm"
      footer={
        <>
          <Button onClick={cancelPending}>{translate("common.cancel")}</Button>
          <Button variant="primary" onClick={() => void confirmPending()}>
            {translate("actions.confirm.run")}
          </Button>
        </>
      }
    >
      <div className="flex flex-col gap-3" data-testid="action-confirm">
        <p className="text-md text-secondary">{translate("actions.confirm.body")}</p>
        {pending.shellMode && <ShellModeWarning />}
      </div>
    </Dialog>
  );
}

function HashResultDialog() {
  const result = useActionsStore((state) => state.lastHashResult);
  const close = useActionsStore((state) => state.closeHashResult);
  if (!result) return null;
  const hashes = result.hashes ?? [];
  const copyAll = () =>
    void navigator.clipboard
      ?.writeText(hashes.map((hash) => `${hash.sha256}  ${hash.path}`).join("\n"))
      .then(() => notices.getState().push({ title: translate("actions.hashes.copied"), tone: "success", durationMs: COPIED_NOTICE_MS }))
      .catch(() => undefined);
  return (
    <Dialog
      open
      onOpenChange={(open) => !open && close()}
      title={translate("actions.hashes.title")}
      description={translate("actions.hashes.description", { count: hashes.length })}
      size="lg"
      footer={
        <>
          <Button onClick={copyAll}>{translate("actions.hashes.copyAll")}</Button>
          <Button variant="primary" onClick={close}>
            {translate("common.close")}
          </Button>
        </>
      }
    >
      <ul className="flex flex-col gap-2" data-testid="action-hashes">
        {hashes.map((hash) => (
          <li key={hash.path} className="flex flex-col gap-0.5 rounded-md border border-border-subtle px-3 py-2">
            <span className="flex gap-2 font-medium text-primary">
              <span className="min-w-0 flex-1 truncate">{hash.name}</span>
              <span className="text-tertiary">{formatBytes(hash.size)}</span>
            </span>
            <span className="selectable truncate text-sm text-secondary">{hash.path}</span>
            <code className="selectable text-sm break-all text-primary">{hash.sha256}</code>
          </li>
        ))}
      </ul>
    </Dialog>
  );
}

function ImportReviewDialog() {
  const added = useActionsStore((state) => state.importReview);
  if (!added) return null;
  const finish = () => {
    useActionsStore.getState().closeImportReview();
    void useActionsStore.getState().loadCatalog(true);
  };
  const remove = async () => {
    await useSettingsStore.getState().mutate((draft) => {
      draft.actions.customActions = withoutActions(draft.actions.customActions, added);
    });
    finish();
  };
  return (
    <Dialog
      open
      onOpenChange={() => undefined}
      dismissible={false}
      hideClose
      title={translate("actions.review.title")}
      description={translate("actions.review.description")}
      size="md"
      footer={
        <>
          <Button variant="danger" onClick={() => void remove()}>
            {translate("actions.review.remove")}
          </Button>
          <Button variant="primary" onClick={finish}>
            {translate("actions.review.keep")}
          </Button>
        </>
      }
    >
      <ul className="flex flex-col gap-2" data-testid="import-review">
        {added.map((action) => (
          <li key={action.id} className="flex flex-col gap-0.5 rounded-md border border-border-subtle px-3 py-2">
            <span className="flex items-center gap-2 font-medium text-primary">
              {action.name}
              {action.shellMode && <span className="rounded bg-warning-soft px-1.5 text-xs text-primary">{translate("actions.review.shellMode")}</span>}
            </span>
            <code className="selectable text-sm break-all text-secondary">{commandLine(action)}</code>
          </li>
        ))}
      </ul>
    </Dialog>
  );
}

export function ActionDialogs() {
  return (
    <>
      <ConfirmRunDialog />
      <HashResultDialog />
      <ImportReviewDialog />
    </>
  );
}
