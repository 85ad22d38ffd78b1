// Custom actions: the user's own and the built-ins, offered on the selection, with the
// confirmation, checksum and import review dialogs.

import type { FeatureModule } from "../../actions/features";
import { ActionDialogs } from "./ActionDialogs";
import { actionsMessages } from "./messages";

export const actionsFeature: FeatureModule = {
  id: "actions",
  messages: actionsMessages,
  overlays: [ActionDialogs],
};

export { ActionsSubmenu } from "./ActionsSubmenu";
export { QuickLookActions } from "./QuickLookActions";
export { ShellModeWarning } from "./ActionDialogs";
export { argumentLines, commandLine, emptyAction, newActionId, savedActions } from "./actionRules";
export { useActionsStore } from "./actionsStore";
export { importWithReview } from "./importReview";
export { paletteActionEntries } from "./paletteActions";
