// The command palette: drawn over the window, listing the built-in commands and the installed
// features' actions placed in it.

import type { FeatureModule } from "../../actions/features";
import { useUiStore } from "../../stores/uiStore";
import { CommandPalette } from "./CommandPalette";
import { paletteMessages } from "./messages";

export const paletteFeature: FeatureModule = {
  id: "palette",
  actions: [
    {
      id: "palette.open",
      scope: "window",
      label: "phase14.palette.open",
      icon: "keyboard",
      keyAction: "commandPalette",
      toolbar: "commandPalette",
      run: () => useUiStore.getState().openCommandPalette(),
      menu: { slot: "more", order: 110 },
    },
  ],
  messages: paletteMessages,
  overlays: [CommandPalette],
};
