// Open in Terminal and Open in Editor / IDE: the context submenus of the detected programs.

import type { FeatureModule } from "../../actions/features";
import { openInMessages } from "./messages";

export const openInFeature: FeatureModule = {
  id: "openIn",
  messages: openInMessages,
};

export { OpenInSubmenus } from "./OpenInSubmenus";
