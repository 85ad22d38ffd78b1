// Batch rename: the dialog its action opens for the selection, with its messages.

import type { FeatureModule } from "../../actions/features";
import { useUiStore } from "../../stores/uiStore";
import { BatchRenameDialog } from "./BatchRenameDialog";
import { batchRenameMessages } from "./messages";

export const batchRenameFeature: FeatureModule = {
  id: "batchRename",
  actions: [
    {
      id: "tool.batchRename",
      label: "phase14.batch.open",
      icon: "rename",
      keyAction: "batchRename",
      toolbar: "batchRename",
      keywords: ["rename", "batch", "regex"],
      when: () => true,
      enabled: (tab) => tab.selection.length > 0,
      run: (tab) => useUiStore.getState().openBatchRename(tab.selection),
      menu: [
        { slot: "palette", order: 20 },
        { slot: "item", order: 10 },
        { slot: "more", order: 120 },
      ],
    },
  ],
  messages: batchRenameMessages,
  overlays: [BatchRenameDialog],
};
