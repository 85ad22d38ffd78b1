// Nearby transfer in the window: the dialog, its job list (also in the Job Center), the Share
// submenu and the settings page.

import type { FeatureModule } from "../../actions/features";
import { nearbyMessages } from "./messages";
import { NearbyHost } from "./NearbyHost";

export const nearbyFeature: FeatureModule = {
  id: "nearby",
  messages: nearbyMessages,
  overlays: [NearbyHost],
};

export { NearbyJobList } from "./NearbyJobList";
export { NearbySettingsPage } from "./NearbySettingsPage";
export { shareItems } from "./shareItems";
export { ShareSubmenu } from "./ShareSubmenu";
