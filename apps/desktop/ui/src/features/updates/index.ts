// Updates: the start-up check, the update toasts and dialog, and the Updates section of the
// "About & Updates" settings page.

import type { FeatureModule } from "../../actions/features";
import { updatesMessages } from "./messages";
import { UpdatesOverlay } from "./UpdatesOverlay";

export const updatesFeature: FeatureModule = {
  id: "updates",
  messages: updatesMessages,
  overlays: [UpdatesOverlay],
};

export { UpdatesSection } from "./UpdatesSection";
