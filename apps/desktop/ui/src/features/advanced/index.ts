// The advanced actions dialog: the image editor, PDF tools and media tools panels, opened from
// the palette and the Quick Actions submenu.

import type { FeatureModule } from "../../actions/features";
import { AdvancedActionsDialog } from "./AdvancedActionsDialog";
import { advancedMessages } from "./messages";

export const advancedFeature: FeatureModule = {
  id: "advanced",
  messages: advancedMessages,
  overlays: [AdvancedActionsDialog],
};
