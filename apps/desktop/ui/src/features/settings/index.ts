// The settings dialog, its pages and controls, and the toolbar customizer.

import type { FeatureModule } from "../../actions/features";
import { integrationsMessages } from "./integrationsMessages";
import { settingsMessages } from "./messages";
import { SettingsOverlay } from "./SettingsOverlay";

export const settingsFeature: FeatureModule = {
  id: "settings",
  messages: { ...settingsMessages, settings: { ...settingsMessages.settings, ...integrationsMessages.settings } },
  overlays: [SettingsOverlay],
};

export { ToolbarCustomizer } from "./ToolbarCustomizer";
export { ChoiceSetting, RadioSetting, SettingGroup } from "./controls";
export { workspaceFromTabs } from "./extrasRecords";
export { SETTINGS_PAGES } from "./pages";
export { keyboardPresetOptions, options, viewLabel, viewOptions } from "./pages/options";
