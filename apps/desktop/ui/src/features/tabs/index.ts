// The title bar: the tab strip, its menus, the window buttons and split panes.

import type { FeatureModule } from "../../actions/features";
import { tabsMessages } from "./messages";

export const tabsFeature: FeatureModule = {
  id: "tabs",
  messages: tabsMessages,
};

export { SplitMenuItems, TabWindowItems } from "./MoreActionsItems";
export { TitleBar } from "./TitleBar";
export { keyStepRatio, pointerRatio } from "./divider";
export { splitActions } from "./splitActions";
