// The sidebar's own views: its rows, the folder tree (also a chooser of folders elsewhere) and
// the drive list with its menus.

import type { FeatureModule } from "../../actions/features";
import { sidebarMessages } from "./messages";

export const sidebarFeature: FeatureModule = {
  id: "sidebar",
  messages: sidebarMessages,
};

export { DriveRows } from "./DriveRows";
export { FolderTree } from "./FolderTree";
export type { TreeRoot } from "./folderTree";
export { SidebarFolderTree } from "./SidebarFolderTree";
export { CountBadge, SidebarItem } from "./SidebarItem";
