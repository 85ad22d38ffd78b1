// Replaces the whole interface after a rendering failure. Apart from its buttons it makes no
// call; it reads only the message table and the application information already loaded.

import { useState } from "react";
import { translate } from "../../i18n/translate";
import { api } from "../../ipc/api";
import { normalizeError } from "../../ipc/errors";
import { useSettingsStore } from "../../stores/settingsStore";
import { Button } from "../../ui/Button";
import { Icon } from "../../ui/Icon";

/** Where "Report a bug" goes when the application information names no address. */
const DEFAULT_ISSUES_URL = "https://tervane.app/issues";

interface CrashScreenProps {
  error: Error;
  componentStack?: string;
}

function detailsText({ error, componentStack }: CrashScreenProps): string {
  let text = `${error.name}: ${error.message}`;
  if (error.stack) text += `\n\n${error.stack}`;
  if (componentStack) text += `\n\nComponent stack:\n${componentStack}`;
  return text;
}

function clipboardText({ error, componentStack }: CrashScreenProps): string {
  return `Tervane UI error\n${error.name || "Error"}: ${error.message || "unknown"}\n${error.stack ?? ""}\n${componentStack ?? ""}`;
}

export function CrashScreen(props: CrashScreenProps) {
  const [copied, setCopied] = useState(false);
  const [exportedPath, setExportedPath] = useState<string>();
  const [actionError, setActionError] = useState<string>();

  const run = (action: () => Promise<unknown>) => () => {
    setActionError(undefined);
    action().catch((error: unknown) => setActionError(normalizeError(error).message));
  };

  const copyDetails = async () => {
    try {
      await navigator.clipboard.writeText(clipboardText(props));
      setCopied(true);
    } catch {
      // A clipboard that refuses leaves the button as it was.
    }
  };

  const reportBug = () => {
    const info = useSettingsStore.getState().appInfo;
    return api.open_external_url({ url: info?.issuesUrl || info?.portfolioUrl || DEFAULT_ISSUES_URL });
  };

  return (
    <div role="alert" className="flex h-full items-center justify-center overflow-auto bg-app p-6">
      <div className="flex w-full max-w-[680px] flex-col gap-3">
        <span className="flex size-10 items-center justify-center rounded-full bg-danger-soft text-danger">
          <Icon name="danger" size={20} />
        </span>
        <h1 className="text-xl font-semibold text-primary">{translate("errorScreen.title")}</h1>
        <p className="text-secondary">{translate("errorScreen.body")}</p>
        <p className="text-md text-tertiary">{translate("errorScreen.captured")}</p>
        <pre className="selectable max-h-[14rem] overflow-auto rounded-md border border-border-subtle bg-surface p-3 font-mono text-sm whitespace-pre-wrap text-secondary">
          {detailsText(props)}
        </pre>
        <div className="flex flex-wrap gap-2">
          <Button variant="primary" onClick={() => window.location.reload()}>
            <Icon name="refresh" />
            {translate("errorScreen.reload")}
          </Button>
          <Button onClick={() => void copyDetails()}>
            <Icon name={copied ? "check" : "copy"} />
            {translate(copied ? "errorScreen.copied" : "errorScreen.copyDetails")}
          </Button>
          <Button onClick={run(async () => setExportedPath((await api.export_diagnostics_command()).path))}>
            <Icon name="download" />
            {translate("errorScreen.exportDiagnostics")}
          </Button>
          <Button onClick={run(() => api.open_logs_folder())}>
            <Icon name="folderOpen" />
            {translate("errorScreen.openLogs")}
          </Button>
          <Button onClick={run(reportBug)}>
            {translate("errorScreen.reportBug")}
            <Icon name="externalLink" />
          </Button>
        </div>
        {exportedPath && <p className="selectable text-md text-success">{translate("errorScreen.diagnosticsExported", { path: exportedPath })}</p>}
        {actionError && (
          <p role="alert" className="text-md text-danger">
            {actionError}
          </p>
        )}
      </div>
    </div>
  );
}
