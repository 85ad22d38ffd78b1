// Logging and the logs folder, the debug overlay, clearing the recents, the settings backup file
// and the diagnostics archive.

import { useState } from "react";
import { importWithReview } from "../../actions";
import { announce } from "../../feedback";
import { translate } from "../../../i18n/translate";
import { api } from "../../../ipc/api";
import { normalizeError } from "../../../ipc/errors";
import { useNotificationStore } from "../../../stores/notificationStore";
import { Button } from "../../../ui/Button";
import { ClearRecentsButton } from "../../recents";
import { ChoiceSetting, KeySwitch, Row, SettingGroup, change, useShownSettings } from "../controls";
import { DiagnosticsExport, OpenLogsFolderButton } from "../../support";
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
      <SettingGroup title={translate("settings.support.logsHeading")} description={translate("settings.support.logsHint")}>
        <Row>
          <OpenLogsFolderButton />
        </Row>
      </SettingGroup>
      <SettingGroup title={translate("settings.support.recentsHeading")} description={translate("settings.support.recentsHint")}>
        <Row>
          <ClearRecentsButton size="md" label={translate("settings.support.clearRecents")} />
        </Row>
      </SettingGroup>
      <SettingsBackup />
      <SettingGroup title={translate("settings.advanced.diagnosticsHeading")} description={translate("settings.advanced.diagnosticsHint")}>
        <Row>
          <DiagnosticsExport />
        </Row>
      </SettingGroup>
    </div>
  );
}
