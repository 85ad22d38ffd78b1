// Renaming in place and making new items: the rename field, the New menu's items and their store.

import type { FeatureModule } from "../../actions/features";
import { ItemNeighbours } from "./ItemNeighbours";
import { renameMessages } from "./messages";

export const renameFeature: FeatureModule = {
  id: "rename",
  messages: renameMessages,
  overlays: [ItemNeighbours],
};

export { NewItemMenuItems } from "./NewItemMenuItems";
export { RenameField } from "./RenameField";
export { renameActiveItem } from "./renameActions";
export { joinChildPath, stemLength } from "./names";
export { createFolderWithSelection, createNewItem, duplicateSelection } from "./renameFlow";
export { useRenameStore } from "./renameStore";
