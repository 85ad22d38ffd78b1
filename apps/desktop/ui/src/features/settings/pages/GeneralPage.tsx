// Start locations, windows and tabs, the keyboard preset, opening and dragging, confirmations,
// the Trash, file operations and where tags are kept.

import { translate } from "../../../i18n/translate";
import type { GeneralSettings } from "../../../ipc/generated/records";
import { ChoiceSetting, KeySwitch, NumberSetting, SettingGroup, change, useShownSettings } from "../controls";
import { keyboardPresetOptions, options } from "./options";
import { PortableTagsSwitch } from "./TagsPage";

const locationOptions = () =>
  options([
    ["home", "settings.general.locationHome"],
    ["desktop", "settings.general.locationDesktop"],
    ["documents", "settings.general.locationDocuments"],
    ["downloads", "settings.general.locationDownloads"],
  ]);

type LocationKey = "defaultLocation" | "newTabLocation" | "newWindowLocation";
const LOCATION_KEYS: readonly LocationKey[] = ["defaultLocation", "newTabLocation", "newWindowLocation"];

export function GeneralPage() {
  const { general } = useShownSettings();
  const setGeneral = <K extends keyof GeneralSettings>(key: K, value: GeneralSettings[K]) => change((draft) => void (draft.general[key] = value));
  return (
    <div className="flex flex-col gap-5">
      <SettingGroup>
        {LOCATION_KEYS.map((key) => (
          <ChoiceSetting
            key={key}
            label={translate(`settings.general.${key}`)}
            value={general[key]}
            options={locationOptions()}
            onChange={(value) => setGeneral(key, value)}
          />
        ))}
        <KeySwitch
          section="general"
          field="openFoldersInTabs"
          label={translate("settings.general.openFoldersInTabs")}
          description={translate("settings.general.openFoldersInTabsHint")}
        />
        <KeySwitch section="general" field="restoreSession" label={translate("settings.general.restoreSession")} />
        <KeySwitch section="general" field="singleInstance" label={translate("settings.general.singleInstance")} />
        <ChoiceSetting
          label={translate("settings.general.keyboardPreset")}
          value={general.keyboardPreset}
          options={keyboardPresetOptions()}
          onChange={(value) => setGeneral("keyboardPreset", value)}
        />
        <KeySwitch section="general" field="singleClickOpen" label={translate("settings.general.singleClickOpen")} />
        <KeySwitch section="general" field="springLoadedFolders" label={translate("settings.general.springLoadedFolders")} />
        <NumberSetting
          label={translate("settings.general.springLoadDelay")}
          value={general.springLoadDelayMs}
          min={200}
          max={2000}
          step={50}
          disabled={!general.springLoadedFolders}
          onChange={(value) => setGeneral("springLoadDelayMs", value)}
        />
        <KeySwitch section="general" field="confirmTrash" label={translate("settings.general.confirmTrash")} />
        <KeySwitch section="general" field="confirmEmptyTrash" label={translate("settings.general.confirmEmptyTrash")} />
        <KeySwitch section="general" field="confirmPermanentDelete" label={translate("settings.general.confirmPermanentDelete")} />
        <NumberSetting
          label={translate("settings.general.trashAutoPurgeDays")}
          value={general.trashAutoPurgeDays}
          min={0}
          max={3650}
          onChange={(value) => setGeneral("trashAutoPurgeDays", value)}
        />
      </SettingGroup>
      <SettingGroup title={translate("settings.general.fileOperations")}>
        <KeySwitch section="operations" field="preserveTimestamps" label={translate("settings.general.preserveTimestamps")} />
        <KeySwitch section="operations" field="verifyCopy" label={translate("settings.general.verifyCopy")} />
      </SettingGroup>
      <SettingGroup title={translate("settings.general.tags")}>
        <PortableTagsSwitch />
      </SettingGroup>
    </div>
  );
}
