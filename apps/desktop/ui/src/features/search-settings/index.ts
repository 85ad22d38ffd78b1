// The Search page of the Settings dialog and the Providers page's external index section.

import type { FeatureModule } from "../../actions/features";
import { searchSettingsMessages } from "./messages";

export const searchSettingsFeature: FeatureModule = {
  id: "search-settings",
  messages: searchSettingsMessages,
};

export { SearchSettingsPage } from "./SearchSettingsPage";
export { ConnectorSection } from "./ConnectorSection";
