// Logging, the debug overlay, the settings backup file and the diagnostics archive.

import { useState } from "react";
import { importWithReview } from "../../actions";
import { announce } from "../../feedback";
import { formatBytes, translateCount } from "../../../i18n/format";
import { translate } from "../../../i18n/translate";
import { api } from "../../../ipc/api";
import { normalizeError } from "../../../ipc/errors";
import { useNotificationStore } from "../../../stores/notificationStore";
import { Button } from "../../../ui/Button";
import { ChoiceSetting, KeySwitch, Row, SettingGroup, change, useShownSettings } from "../controls";
import { options } from "./options";

function toastError(error: unknown): void {
  useNotificationStore.getState().pushError(normalizeError(error));
}

function SettingsBackup() {
  const [busy, setBusy] = useState(false);
  const [outcome, setOutcome] = useState<string | null>(null);
  const run = async (work: () => Promise<string>) => {
    setBusy(true);
    try {
      setOutcome(await work());
    } catch (error) {
      toastError(error);
    } finally {
      setBusy(false);
    }
  };
  const exportSettings = () =>
    run(async () => {
      const { path } = await api.export_settings({ path: null });
      announce(translate("settings.advanced.exported", { path }));
      return path;
    });
  const importSettings = () =>
    run(async () => {
      await importWithReview(() => api.import_settings({ path: null }));
      const done = translate("settings.advanced.imported");
      announce(done);
      return done;
    });
  return (
    <SettingGroup title={translate("settings.advanced.backupHeading")} description={translate("settings.advanced.backupHint")}>
      <Row className="flex flex-wrap items-center gap-2">
        <Button disabled={busy} onClick={() => void exportSettings()}>
          {translate("settings.advanced.exportSettings")}
        </Button>
        <Button disabled={busy} onClick={() => void importSettings()}>
          {translate("settings.advanced.importSettings")}
        </Button>
        {outcome && (
          <span className="selectable min-w-0 flex-1 truncate text-sm text-secondary" data-testid="settings-backup-outcome">
            {outcome}
          </span>
        )}
      </Row>
    </SettingGroup>
  );
}

function Diagnostics() {
  const [busy, setBusy] = useState(false);
  const [path, setPath] = useState<string | null>(null);
  const exportDiagnostics = async () => {
    setBusy(true);
    try {
      const result = await api.export_diagnostics_command();
      setPath(result.path);
      announce(
        `${translate("toasts.diagnostics", { path: result.path })} ${translateCount("settings.advanced.diagnosticsSummary", result.files, { size: formatBytes(result.bytes) })}`,
      );
    } catch (error) {
      toastError(error);
    } finally {
      setBusy(false);
    }
  };
  return (
    <SettingGroup title={translate("settings.advanced.diagnosticsHeading")} description={translate("settings.advanced.diagnosticsHint")}>
      <Row className="flex flex-wrap items-center gap-2">
        <Button disabled={busy} onClick={() => void exportDiagnostics()}>
          {translate("settings.advanced.exportDiagnostics")}
        </Button>
        {path && <span className="selectable min-w-0 flex-1 truncate text-sm text-secondary">{path}</span>}
      </Row>
    </SettingGroup>
  );
}

export function AdvancedPage() {
  const { advanced } = useShownSettings();
  return (
    <div className="flex flex-col gap-5">
      <SettingGroup>
        <ChoiceSetting
          label={translate("settings.advanced.logLevel")}
          value={advanced.logLevel}
          options={options([
            ["error", "settings.advanced.logError"],
            ["info", "settings.advanced.logInfo"],
            ["debug", "settings.advanced.logDebug"],
          ])}
          onChange={(value) => change((draft) => void (draft.advanced.logLevel = value))}
        />
        <KeySwitch section="advanced" field="redactPaths" label={translate("settings.advanced.redactPaths")} />
        <KeySwitch section="advanced" field="debugOverlay" label={translate("settings.advanced.debugOverlay")} />
      </SettingGroup>
      <SettingsBackup />
      <Diagnostics />
    </div>
  );
}
