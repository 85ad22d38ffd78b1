// Dragging items: the drag engine, drop rules and marks, and the layer drawn while dragging.

import type { FeatureModule } from "../../actions/features";
import { DragLayer } from "./DragLayer";
import { FileDropFeed } from "./FileDropFeed";
import { dndMessages } from "./messages";

export const dndFeature: FeatureModule = {
  id: "dnd",
  messages: dndMessages,
  overlays: [FileDropFeed, DragLayer],
};

export { pressItem, setItemMenuOpener } from "./dragEngine";
export { useDragActive } from "./dragStore";
export { TRASH_MARKS, currentFolderMarks, dropMarks, segmentMarks, sidebarFolderMarks, tagMarks } from "./dropMarks";
