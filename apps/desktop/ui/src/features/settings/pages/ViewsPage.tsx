// Defaults of new folders' views and what items show.

import { translate } from "../../../i18n/translate";
import { Callout } from "../../../ui/Callout";
import { ChoiceSetting, KeySwitch, SettingGroup, SwitchSetting, change, useShownSettings } from "../controls";
import { options, viewOptions } from "./options";

const VIEW_ORDER = ["icons", "tiles", "content", "list", "details", "columns", "rows", "gallery"];

export function ViewsPage() {
  const { views } = useShownSettings();
  return (
    <div className="flex flex-col gap-5">
      <SettingGroup>
        <ChoiceSetting
          label={translate("settings.views.defaultView")}
          value={views.defaultView}
          options={viewOptions(VIEW_ORDER)}
          onChange={(value) => change((draft) => void (draft.views.defaultView = value))}
        />
        <ChoiceSetting
          label={translate("settings.views.defaultIconSize")}
          value={views.defaultIconSize}
          options={options([
            ["small", "settings.views.iconSmall"],
            ["medium", "settings.views.iconMedium"],
            ["large", "settings.views.iconLarge"],
            ["xlarge", "settings.views.iconXlarge"],
          ])}
          onChange={(value) => change((draft) => void (draft.views.defaultIconSize = value))}
        />
        <ChoiceSetting
          label={translate("settings.views.defaultTextSize")}
          value={views.defaultTextSize}
          options={options([
            ["small", "settings.views.textSmall"],
            ["medium", "settings.views.textMedium"],
            ["large", "settings.views.textLarge"],
          ])}
          onChange={(value) => change((draft) => void (draft.views.defaultTextSize = value))}
        />
        <ChoiceSetting
          label={translate("settings.views.defaultGridSpacing")}
          value={views.defaultGridSpacing}
          options={options([
            ["compact", "settings.views.spacingCompact"],
            ["normal", "settings.views.spacingNormal"],
            ["wide", "settings.views.spacingWide"],
          ])}
          onChange={(value) => change((draft) => void (draft.views.defaultGridSpacing = value))}
        />
      </SettingGroup>
      <SettingGroup>
        <KeySwitch
          section="sidebar"
          field="navigationTree"
          label={translate("settings.views.navigationTree")}
          description={translate("settings.views.navigationTreeHint")}
        />
        <KeySwitch section="sidebar" field="pathBarEnabled" label={translate("settings.views.showPathBar")} />
        <KeySwitch section="views" field="keepFoldersOnTop" label={translate("settings.views.keepFoldersOnTop")} />
        <SwitchSetting
          label={translate("settings.views.showHidden")}
          checked={views.showHidden}
          onChange={(shown) =>
            change((draft) => {
              draft.views.showHidden = shown;
              // Protected files are shown only among hidden items.
              if (!shown) draft.views.showProtectedOsFiles = false;
            })
          }
        />
        <KeySwitch
          section="views"
          field="showProtectedOsFiles"
          label={translate("settings.views.showProtected")}
          description={translate("settings.views.showProtectedHint")}
          disabled={!views.showHidden}
        />
        {views.showHidden && !views.showProtectedOsFiles && (
          <div className="px-3.5 py-3">
            <Callout tone="warning" title={translate("settings.views.protectedWarningTitle")}>
              {translate("settings.views.protectedWarningBody")}
            </Callout>
          </div>
        )}
        <KeySwitch section="views" field="showExtensions" label={translate("settings.views.showExtensions")} />
        <KeySwitch section="views" field="warnExtensionChange" label={translate("settings.views.warnExtensionChange")} />
        <KeySwitch section="views" field="showCheckboxes" label={translate("settings.views.showCheckboxes")} />
        <KeySwitch section="views" field="relativeDates" label={translate("settings.views.relativeDates")} />
        <KeySwitch section="views" field="showItemInfo" label={translate("settings.views.showItemInfo")} />
        <KeySwitch section="views" field="showIconPreviews" label={translate("settings.views.showIconPreviews")} />
        <KeySwitch section="views" field="alwaysShowIcons" label={translate("settings.views.alwaysShowIcons")} />
        <KeySwitch section="views" field="showThumbnailOverlay" label={translate("settings.views.showThumbnailOverlay")} disabled={views.alwaysShowIcons} />
        <KeySwitch section="views" field="calculateFolderSizes" label={translate("settings.views.calculateFolderSizes")} />
        <KeySwitch section="views" field="showSyncNotifications" label={translate("settings.views.showSyncNotifications")} />
      </SettingGroup>
    </div>
  );
}
