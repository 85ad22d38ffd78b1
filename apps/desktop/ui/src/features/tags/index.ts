// Tags: the tag editor, the sidebar's tag menu, and the undo of tag changes for Ctrl+Z. The tags
// themselves live in the tags store.

import type { FeatureModule } from "../../actions/features";
import { showsDiskFiles } from "../../model/locations";
import { useUiStore } from "../../stores/uiStore";
import { tagMessages } from "./messages";
import { TagChangeFollower } from "./TagChangeFollower";
import { TagEditor } from "./TagEditor";

// Offered for files on disk; a tab that names no location offers nothing.
const offeredIn = (provider: string | undefined) => provider !== undefined && (showsDiskFiles(provider) || provider === "tag");

export const tagsFeature: FeatureModule = {
  id: "tags",
  messages: tagMessages,
  overlays: [TagChangeFollower, TagEditor],
  actions: [
    {
      id: "tags.edit",
      label: "browser.menuExtra.editTags",
      // Items of a tag's tab are files on disk as well.
      when: (tab) => tab.selection.length > 0 && offeredIn(tab.location?.provider),
      run: (tab) => useUiStore.getState().openTagEditor(tab.selection),
      menu: { slot: "item", order: 30 },
    },
  ],
};

export { ALL_TAGS_ID, openTag } from "./openTag";
export { TagDot } from "./TagDot";
export { TagMenuItems } from "./TagMenuItems";
