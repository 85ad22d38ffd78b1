// What the Help dialog and the Advanced and About pages share: the logs folder, web links, and the
// diagnostics archive with its path shown and copied.

import { useState } from "react";
import { announce } from "../feedback";
import { formatBytes, translateCount } from "../../i18n/format";
import { translate } from "../../i18n/translate";
import { api } from "../../ipc/api";
import { normalizeError } from "../../ipc/errors";
import { copyPathText } from "../../services/copyPathText";
import { notices } from "../../services/notices";
import { Button } from "../../ui/Button";
import { Icon } from "../../ui/Icon";
import { openExternalLink, openLogsFolder } from "./supportActions";

export function OpenLogsFolderButton() {
  return (
    <Button onClick={() => void openLogsFolder()}>
      <Icon name="folderOpen" />
      {translate("support.openLogs")}
    </Button>
  );
}

/** The export button, then the archive's path with a copy button once one was written. */
export function DiagnosticsExport() {
  const [busy, setBusy] = useState(false);
  const [path, setPath] = useState<string | null>(null);
  const exportDiagnostics = async () => {
    setBusy(true);
    try {
      const result = await api.export_diagnostics_command();
      setPath(result.path);
      announce(
        `${translate("toasts.diagnostics", { path: result.path })} ${translateCount("support.diagnosticsSummary", result.files, { size: formatBytes(result.bytes) })}`,
      );
    } catch (error) {
      notices.getState().pushError(normalizeError(error));
    } finally {
      setBusy(false);
    }
  };
  return (
    <div className="flex min-w-0 flex-wrap items-center gap-2">
      <Button disabled={busy} onClick={() => void exportDiagnostics()}>
        <Icon name="download" />
        {translate("support.exportDiagnostics")}
      </Button>
      {path && (
        <>
          <span className="selectable min-w-0 flex-1 truncate text-sm text-secondary" title={path} data-testid="diagnostics-path">
            {path}
          </span>
          <Button size="sm" variant="ghost" onClick={() => void copyPathText(path)}>
            <Icon name="copy" />
            {translate("support.copyPath")}
          </Button>
        </>
      )}
    </div>
  );
}

/** A web link that leaves through the back end's allow-list; shown without its scheme. */
export function ExternalLink({ url, label }: { url: string; label?: string }) {
  return (
    <button
      type="button"
      onClick={() => void openExternalLink(url)}
      className="inline-flex max-w-full min-w-0 items-center gap-1 rounded-sm text-left text-accent underline-offset-2 hover:underline"
    >
      <span className="truncate">{label ?? url.replace(/^https:\/\//, "")}</span>
      <Icon name="externalLink" size={12} className="shrink-0" />
    </button>
  );
}
