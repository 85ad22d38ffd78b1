// Cloud sync folders in the window: the provider glyph, the status badge, the root card of the
// Computer page, and the texts of the cloud views and settings.

import type { FeatureModule } from "../../actions/features";
import { CloudStatusFeed } from "./CloudStatusFeed";
import { cloudMessages } from "./messages";
import { CloudOpenMarks } from "./openMarks";

export const cloudFeature: FeatureModule = {
  id: "cloud",
  messages: cloudMessages,
  overlays: [CloudStatusFeed, CloudOpenMarks],
};

export { CloudProviderIcon, providerColour } from "./CloudParts";
export { CloudActionsSubmenu } from "./CloudActionsSubmenu";
export { CloudRootCard } from "./CloudRootCard";
export { CloudShareEntries } from "./CloudShareEntries";
export { CloudStatusSection } from "./CloudStatusSection";
export { openCloudSettings, openRoot, openRootInNewTab } from "./cloudPlaces";
export { touchesCloud } from "./touchesCloud";
