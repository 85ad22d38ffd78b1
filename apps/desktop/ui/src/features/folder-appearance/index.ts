// Folder appearance: the dialog its action opens for the chosen folders, with its messages.

import type { FeatureModule } from "../../actions/features";
import { useUiStore } from "../../stores/uiStore";
import { chosenFolders } from "./folderAppearance";
import { FolderAppearanceDialog } from "./FolderAppearanceDialog";
import { folderAppearanceMessages } from "./messages";

export const folderAppearanceFeature: FeatureModule = {
  id: "folderAppearance",
  actions: [
    {
      id: "tool.folderAppearance",
      label: "phase14.appearance.title",
      icon: "folder",
      keywords: ["folder color", "icon", "label", "palette"],
      when: (tab) => chosenFolders(tab).length > 0,
      run: (tab) => useUiStore.getState().openFolderAppearance(chosenFolders(tab)),
      menu: [
        { slot: "palette", order: 40 },
        { slot: "item", order: 20 },
      ],
    },
  ],
  messages: folderAppearanceMessages,
  overlays: [FolderAppearanceDialog],
};
