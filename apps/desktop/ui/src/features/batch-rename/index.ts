// Batch rename: the dialog the `batchRename` action opens, with its messages.

import type { FeatureModule } from "../../actions/features";
import { BatchRenameDialog } from "./BatchRenameDialog";
import { batchRenameMessages } from "./messages";

export const batchRenameFeature: FeatureModule = {
  id: "batchRename",
  messages: batchRenameMessages,
  overlays: [BatchRenameDialog],
};
