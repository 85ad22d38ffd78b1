// Smart folders: the editor, the sidebar section, the Go menu entries and the palette rows.
// The folders themselves live in the search state.

import type { FeatureModule } from "../../actions/features";
import { smartFolderMessages } from "./messages";
import { SmartFolderEditor } from "./SmartFolderEditor";

export const smartFoldersFeature: FeatureModule = {
  id: "smart-folders",
  messages: smartFolderMessages,
  overlays: [SmartFolderEditor],
};

export { SmartFoldersSection } from "./SmartFoldersSection";
export { SmartFolderMenuItems } from "./GoMenuItems";
export { smartFolderCommands } from "./paletteRows";
