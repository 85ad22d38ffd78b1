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
// The run-once busy flag, the action button and the path-list field the other tool dialogs share.
export { ActionButton, Section } from "./toolParts";
export { pathList } from "./toolInputs";
export { InputProblem, useToolRun } from "./useToolRun";
