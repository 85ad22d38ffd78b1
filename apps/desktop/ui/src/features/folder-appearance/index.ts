// Folder appearance: the dialog the `folderAppearance` action opens, with its messages.

import type { FeatureModule } from "../../actions/features";
import { FolderAppearanceDialog } from "./FolderAppearanceDialog";
import { folderAppearanceMessages } from "./messages";

export const folderAppearanceFeature: FeatureModule = {
  id: "folderAppearance",
  messages: folderAppearanceMessages,
  overlays: [FolderAppearanceDialog],
};
