// The native verbs of the desktop at the end of the item and background menus.

import type { FeatureModule } from "../../actions/features";
import { shellVerbsMessages } from "./messages";
import { ShellVerbRegistration } from "./ShellVerbRegistration";

export const shellVerbsFeature: FeatureModule = {
  id: "shellVerbs",
  messages: shellVerbsMessages,
  overlays: [ShellVerbRegistration],
};
