// Replaces the whole interface after a rendering failure. Apart from its buttons it makes no
// call; it reads only the message table and the application information already loaded.

import { useState } from "react";
import { translate } from "../i18n/translate";
import { api } from "../ipc/api";
import { normalizeError } from "../ipc/errors";
import { useSettingsStore } from "../stores/settingsStore";

/** Where "Report a bug" goes when the application information names no address. */
export const DEFAULT_ISSUES_URL = "https://tervane.app/issues";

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
    return api.openExternalUrl(info?.issuesUrl || info?.portfolioUrl || DEFAULT_ISSUES_URL);
  };

  const button = "rounded-[var(--radius-md)] border border-border-strong px-3 py-1.5 hover:bg-hover";
  return (
    <div role="alert" className="flex h-full items-center justify-center bg-app p-6">
      <div className="flex max-w-[680px] flex-col gap-3">
        <span aria-hidden="true" className="text-3xl text-danger">
          ⚠
        </span>
        <h1 className="text-[length:var(--text-xl)] font-semibold">{translate("errorScreen.title")}</h1>
        <p>{translate("errorScreen.body")}</p>
        <p className="text-secondary">{translate("errorScreen.captured")}</p>
        <pre className="selectable max-h-[14rem] max-w-[680px] overflow-auto rounded-[var(--radius-md)] bg-subtle p-3 font-mono text-[length:var(--text-sm)] whitespace-pre-wrap">
          {detailsText(props)}
        </pre>
        <div className="flex flex-wrap gap-2">
          <button type="button" className="rounded-[var(--radius-md)] bg-accent px-3 py-1.5 text-on-accent" onClick={() => window.location.reload()}>
            {translate("errorScreen.reload")}
          </button>
          <button type="button" className={button} onClick={() => void copyDetails()}>
            {copied ? `✓ ${translate("errorScreen.copied")}` : translate("errorScreen.copyDetails")}
          </button>
          <button
            type="button"
            className={button}
            onClick={run(async () => setExportedPath((await api.exportDiagnostics()).path))}
          >
            {translate("errorScreen.exportDiagnostics")}
          </button>
          <button type="button" className={button} onClick={run(api.openLogsFolder)}>
            {translate("errorScreen.openLogs")}
          </button>
          <button type="button" className={button} onClick={run(reportBug)}>
            {translate("errorScreen.reportBug")} ↗
          </button>
        </div>
        {exportedPath && <p>{translate("errorScreen.diagnosticsExported", { path: exportedPath })}</p>}
        {actionError && (
          <p role="alert" className="text-danger">
            {actionError}
          </p>
        )}
      </div>
    </div>
  );
}
