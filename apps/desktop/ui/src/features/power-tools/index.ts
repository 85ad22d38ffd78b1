// Power tools: the dialog its action opens, with its messages.

import type { FeatureModule } from "../../actions/features";
import { useUiStore } from "../../stores/uiStore";
import { powerToolsMessages } from "./messages";
import { PowerToolsDialog } from "./PowerToolsDialog";

export const powerToolsFeature: FeatureModule = {
  id: "powerTools",
  actions: [
    {
      id: "tool.powerTools",
      scope: "window",
      label: "phase14.tools.open",
      icon: "code",
      keyAction: "powerTools",
      toolbar: "powerTools",
      keywords: ["duplicates", "checksums", "disk usage", "compare", "split", "secure delete"],
      run: () => useUiStore.getState().openPowerTools(),
      menu: [
        { slot: "palette", order: 30 },
        { slot: "item", order: 90 },
        { slot: "more", order: 130 },
      ],
    },
  ],
  messages: powerToolsMessages,
  overlays: [PowerToolsDialog],
};

export { refreshActiveLocalTab } from "./refreshLocal";
// The run-once busy flag, the action button and the path-list field the other tool dialogs share.
export { ActionButton, Section } from "./toolParts";
export { pathList } from "./toolInputs";
export { InputProblem, useToolRun } from "./useToolRun";
