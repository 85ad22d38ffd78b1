// Tags: the tag editor, the sidebar's tag menu, and the undo of tag changes for Ctrl+Z. The tags
// themselves live in the tags store.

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
