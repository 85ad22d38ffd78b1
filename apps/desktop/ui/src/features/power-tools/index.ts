// Power tools: the dialog the `powerTools` action opens, with its messages.

import type { FeatureModule } from "../../actions/features";
import { powerToolsMessages } from "./messages";
import { PowerToolsDialog } from "./PowerToolsDialog";

export const powerToolsFeature: FeatureModule = {
  id: "powerTools",
  messages: powerToolsMessages,
  overlays: [PowerToolsDialog],
};

export { refreshActiveLocalTab } from "./refreshLocal";
