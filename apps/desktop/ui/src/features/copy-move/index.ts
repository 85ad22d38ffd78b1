// Copy to and Move to: the dialog their actions open for the selection, and the folder chooser
// it is built on, which other dialogs put beside their folder fields.

import type { FeatureAction, FeatureModule } from "../../actions/features";
import { useUiStore, type CopyMoveMode } from "../../stores/uiStore";
import { CopyMoveDialog } from "./CopyMoveDialog";
import { copyMoveMessages } from "./messages";

const chooserAction = (mode: CopyMoveMode, order: number): FeatureAction => ({
  id: mode === "copy" ? "tool.copyTo" : "tool.moveTo",
  label: mode === "copy" ? "phase14.copyMove.copyTo" : "phase14.copyMove.moveTo",
  icon: mode === "copy" ? "copy" : "cut",
  keywords: ["destination picker"],
  when: () => true,
  enabled: (tab) => tab.selection.length > 0,
  run: (tab) => useUiStore.getState().openCopyMoveTo(tab.selection, mode),
  menu: [
    { slot: "palette", order },
    { slot: "item", order },
  ],
});

export const copyMoveFeature: FeatureModule = {
  id: "copyMove",
  actions: [chooserAction("copy", 41), chooserAction("move", 42)],
  messages: copyMoveMessages,
  overlays: [CopyMoveDialog],
};

/** The dialogs that ask for a folder put the chooser beside their folder fields. */
export { ChooseFolderButton, FolderField, withFolderLine } from "./FolderField";
