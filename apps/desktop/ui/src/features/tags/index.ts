// Tags: the item menu's Tags submenu, the tag editor, the sidebar's tag menu, the undo of tag
// changes for Ctrl+Z, and tag tabs that follow their tag's name. The tags themselves live in the
// tags store.

import type { FeatureModule } from "../../actions/features";
import { tagMessages } from "./messages";
import { TagChangeFollower } from "./TagChangeFollower";
import { TagEditor } from "./TagEditor";

export const tagsFeature: FeatureModule = {
  id: "tags",
  messages: tagMessages,
  overlays: [TagChangeFollower, TagEditor],
};

export { ALL_TAGS_ID, openTag } from "./openTag";
export { TagDot } from "./TagDot";
export { TagMenuItems } from "./TagMenuItems";
export { TagsSubmenu } from "./TagsSubmenu";
