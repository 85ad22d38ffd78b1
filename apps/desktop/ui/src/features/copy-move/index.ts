// Copy to and Move to: the dialog the `copyTo` and `moveTo` actions open, and the folder chooser
// it is built on, which other dialogs put beside their folder fields.

import type { FeatureModule } from "../../actions/features";
import { CopyMoveDialog } from "./CopyMoveDialog";
import { copyMoveMessages } from "./messages";

export const copyMoveFeature: FeatureModule = {
  id: "copyMove",
  messages: copyMoveMessages,
  overlays: [CopyMoveDialog],
};

/** @public The dialogs that ask for a folder put it beside their folder fields. */
export { FolderChooser } from "./FolderChooser";
