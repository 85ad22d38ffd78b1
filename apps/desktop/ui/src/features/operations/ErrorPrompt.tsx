// The question of a job whose item failed: skip, retry, cancel, or retry through the
// administrator helper after a confirmation of its own.

import { useState } from "react";
import { translate } from "../../i18n/translate";
import type { ErrorPrompt as ErrorQuestion, ErrorResolution, OperationJob } from "../../ipc/generated/records";
import { Button } from "../../ui/Button";
import { Dialog } from "../../ui/Dialog";
import { useOperationsStore } from "./operationsStore";
import { BreakableText } from "../../ui/BreakableText";

function ErrorBody({ job, prompt }: { job: OperationJob; prompt: ErrorQuestion }) {
  const [confirmingElevation, setConfirmingElevation] = useState(false);
  const answer = (action: ErrorResolution["action"]) => void useOperationsStore.getState().resolveError(job.id, { errorId: prompt.id, action });
  const { error } = prompt;
  const code = translate("operations.error.code", { code: error.code });
  return (
    <div className="flex flex-col gap-3">
      <div className="selectable flex flex-col gap-1">
        <div className="font-medium text-primary">{error.message}</div>
        <div className="text-md wrap-anywhere text-secondary">
          <BreakableText text={prompt.path} />
        </div>
        <div className="text-sm text-tertiary">{error.retryable ? `${code} · ${translate("operations.error.retryable")}` : code}</div>
        {error.detail && (
          <pre className="max-h-[7rem] overflow-auto rounded-md border border-border-subtle bg-subtle px-3 py-2 font-mono text-sm break-all whitespace-pre-wrap text-secondary">
            {error.detail}
          </pre>
        )}
      </div>
      {confirmingElevation ? (
        <div className="flex flex-col gap-2 rounded-md border border-border-subtle bg-subtle px-3 py-2.5" role="group">
          <div className="font-semibold text-primary">{translate("operations.error.elevateConfirmTitle")}</div>
          <div className="text-md break-all text-secondary">{translate("operations.error.elevateConfirmBody", { path: prompt.path })}</div>
          <div className="flex justify-end gap-2">
            <Button onClick={() => setConfirmingElevation(false)}>{translate("operations.error.back")}</Button>
            <Button variant="primary" onClick={() => answer("retryElevated")}>
              {translate("operations.error.continueElevated")}
            </Button>
          </div>
        </div>
      ) : (
        <div className="flex flex-wrap justify-end gap-2 border-t border-border-subtle pt-3">
          <Button variant="ghost" className="mr-auto" onClick={() => answer("cancel")}>
            {translate("operations.error.cancel")}
          </Button>
          <Button onClick={() => answer("skipAll")}>{translate("operations.error.skipAll")}</Button>
          <Button onClick={() => answer("skip")}>{translate("operations.error.skip")}</Button>
          {prompt.canElevate && <Button onClick={() => setConfirmingElevation(true)}>{translate("operations.error.retryElevated")}</Button>}
          <Button variant="primary" onClick={() => answer("retry")}>
            {translate("operations.error.retry")}
          </Button>
        </div>
      )}
    </div>
  );
}

export function ErrorPrompt({ job }: { job: OperationJob }) {
  const prompt = job.pendingError;
  if (!prompt) return null;
  return (
    <Dialog
      open
      onOpenChange={() => undefined}
      title={translate("operations.error.title")}
      description={translate("operations.error.description")}
      hideClose
      dismissible={false}
    >
      <div data-testid="error-prompt">
        <ErrorBody key={prompt.id} job={job} prompt={prompt} />
      </div>
    </Dialog>
  );
}
