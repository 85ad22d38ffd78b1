// What the window shows before the interface can be drawn: loading, or the load failure
// with a way to try again.

import { translate } from "../../i18n/translate";
import { UNEXPECTED_ERROR_MESSAGE, type ErrorRecord } from "../../ipc/errors";
import { Button } from "../../ui/Button";
import { SpinnerRing } from "../../ui/Feedback";

export function ProgramMark({ size = 40 }: { size?: number }) {
  return (
    <svg aria-hidden="true" width={size} height={size} viewBox="0 0 40 40">
      <rect x="2" y="8" width="36" height="26" rx="6" fill="var(--accent)" />
      <rect x="2" y="4" width="16" height="8" rx="3" fill="var(--accent)" />
    </svg>
  );
}

export function LoadingScreen() {
  return (
    <div className="flex h-full items-center justify-center" role="status" aria-live="polite">
      <div className="flex flex-col items-center gap-3">
        <ProgramMark />
        <div className="flex items-center gap-2 text-secondary">
          <SpinnerRing className="text-accent" />
          <span>{translate("common.loading")}</span>
        </div>
      </div>
    </div>
  );
}

function loadErrorText(error: ErrorRecord): string {
  const message = error.message || UNEXPECTED_ERROR_MESSAGE;
  return error.detail ? `${message} — ${error.detail}` : message;
}

export function LoadErrorScreen({ error, onRetry }: { error: ErrorRecord; onRetry: () => void }) {
  return (
    <div className="flex h-full items-center justify-center p-6">
      <div role="alert" className="flex max-w-[560px] flex-col gap-3 rounded-lg border border-danger bg-danger-soft p-4">
        <h1 className="font-semibold text-danger">{translate("toasts.errorTitle")}</h1>
        <p className="selectable">{loadErrorText(error)}</p>
        <div>
          <Button variant="primary" onClick={onRetry}>
            {translate("common.retry")}
          </Button>
        </div>
      </div>
    </div>
  );
}
