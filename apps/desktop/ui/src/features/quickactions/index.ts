// Image quick actions: convert images or combine them into a PDF from the Quick Actions
// submenu, and undo in-place conversions with Ctrl+Z.

import type { FeatureModule } from "../../actions/features";
import { quickActionMessages } from "./messages";
import { QuickActionDialog } from "./QuickActionDialog";

export const quickActionsFeature: FeatureModule = {
  id: "quickActions",
  messages: quickActionMessages,
  overlays: [QuickActionDialog],
};

export { refreshAllTabs } from "./refreshTabs";
