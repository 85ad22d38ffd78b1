// The command palette: drawn over the window, listing the built-in commands and the installed
// features' actions placed in it.

import type { FeatureModule } from "../../actions/features";
import { CommandPalette } from "./CommandPalette";
import { paletteMessages } from "./messages";

export const paletteFeature: FeatureModule = {
  id: "palette",
  messages: paletteMessages,
  overlays: [CommandPalette],
};
