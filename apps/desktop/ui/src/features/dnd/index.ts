// Dragging items: the drag engine, drop rules and marks, and the layer drawn while dragging.

import type { FeatureModule } from "../../actions/features";
import { DragLayer } from "./DragLayer";
import { dndMessages } from "./messages";

export const dndFeature: FeatureModule = {
  id: "dnd",
  messages: dndMessages,
  overlays: [DragLayer],
};

export { pressItem, setItemMenuOpener } from "./dragEngine";
export { TRASH_MARKS, currentFolderMarks, dropMarks, segmentMarks, sidebarFolderMarks } from "./dropMarks";
export { useFileDropFeed } from "./useFileDropFeed";
