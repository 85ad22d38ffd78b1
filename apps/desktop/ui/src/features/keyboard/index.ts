// The window's keys: presets, bindings, focus regions and the keyboard help.

import type { FeatureModule } from "../../actions/features";
import { HelpDialog } from "./HelpDialog";
import { keyboardMessages } from "./messages";

export const keyboardFeature: FeatureModule = {
  id: "keyboard",
  messages: keyboardMessages,
  overlays: [HelpDialog],
};

export { activeTarget, chosenIds } from "./targets";
export { toggleHiddenItems } from "./toggleHidden";
export { useActionBindings } from "./useActionBindings";
export { useWindowKeys, viewPresetAction } from "./useWindowKeys";
