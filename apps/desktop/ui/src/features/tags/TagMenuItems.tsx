// The context menu of a tag in the sidebar: open it, edit the tags, delete it.

import { translate } from "../../i18n/translate";
import type { TagEntry } from "../../ipc/generated/records";
import { useTagsStore } from "../../stores/tagsStore";
import { useUiStore } from "../../stores/uiStore";
import { ContextMenu } from "../../ui/Menu";
import { openTag } from "./openTag";

export function TagMenuItems({ tag }: { tag: TagEntry }) {
  return (
    <>
      <ContextMenu.Item icon="folderOpen" label={translate("browser.menu.open")} onSelect={() => openTag(tag.id, tag.name)} />
      <ContextMenu.Item icon="tag" label={translate("tags.editTitle")} onSelect={() => useUiStore.getState().openTagEditor([])} />
      <ContextMenu.Separator />
      <ContextMenu.Item icon="trash" label={translate("tags.deleteTag")} onSelect={() => void useTagsStore.getState().deleteTag(tag.id)} />
    </>
  );
}
