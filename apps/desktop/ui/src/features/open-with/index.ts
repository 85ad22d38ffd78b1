// Open With: the item menu's submenu of a file's programs and the dialog for choosing another.

import type { FeatureModule } from "../../actions/features";
import { OpenWithDialog } from "./OpenWithDialog";
import { openWithMessages } from "./messages";

export const openWithFeature: FeatureModule = {
  id: "openWith",
  messages: openWithMessages,
  overlays: [OpenWithDialog],
};

export { OpenWithInfo } from "./OpenWithInfo";
export { OpenWithSubmenu } from "./OpenWithSubmenu";
