// The "More actions" entries of the operation history and the Job Center.

import { formatNumber } from "../../i18n/format";
import { translate } from "../../i18n/translate";
import { useSettingsStore } from "../../stores/settingsStore";
import { DropdownMenu } from "../../ui/Menu";
import { redoLabel, undoLabel } from "./jobRules";
import { redoShortcut } from "./operationKeys";
import { useOperationsStore } from "./operationsStore";

export function OperationMenuItems() {
  const history = useOperationsStore((state) => state.history);
  const jobCount = useOperationsStore((state) => state.jobs.length);
  const preset = useSettingsStore((state) => state.settings?.general?.keyboardPreset ?? "windows");
  const store = useOperationsStore.getState();
  const open = translate("operations.jobCenter.open");
  return (
    <>
      <DropdownMenu.Item icon="undo" label={undoLabel(history.undo)} shortcut="Ctrl+Z" disabled={!history.undo} onSelect={() => void store.undo()} />
      <DropdownMenu.Item
        icon="redo"
        label={redoLabel(history.redo)}
        shortcut={redoShortcut(preset)}
        disabled={!history.redo}
        onSelect={() => void store.redo()}
      />
      <DropdownMenu.Item icon="clock" label={jobCount ? `${open} (${formatNumber(jobCount)})` : open} onSelect={store.openJobCenter} />
      <DropdownMenu.Separator />
    </>
  );
}
