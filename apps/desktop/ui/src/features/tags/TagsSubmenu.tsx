// The item menu's "Tags": one check entry per tag, checked when every target carries it and
// dashed when some do; choosing one gives the tag to all targets or, when all carry it, takes it
// off all, as one undoable change. The tags and the targets' tags are asked again each time the
// submenu opens. "Edit Tags…" opens the tag editor on the targets.

import { useEffect } from "react";
import { translate } from "../../i18n/translate";
import type { TagEntry } from "../../ipc/generated/records";
import { useTagsStore } from "../../stores/tagsStore";
import { useUiStore } from "../../stores/uiStore";
import { ContextMenu } from "../../ui/Menu";
import { carriedState, useCarried, type Carried } from "./carried";
import { TagDot } from "./TagDot";

// Lines up the entries without a tag with the tag names, past the check mark and the dot.
const NAME_COLUMN = <span aria-hidden className="w-10 shrink-0" />;
const CHECKED: Record<Carried, boolean | "indeterminate"> = { all: true, some: "indeterminate", none: false };

/** Mounted when the submenu opens, so that every opening reads the tags afresh. */
function TagEntries({ paths }: { paths: readonly string[] }) {
  const tags = useTagsStore((state) => state.tags);
  const { carried } = useCarried(paths);
  useEffect(() => void useTagsStore.getState().loadTags(), []);
  const toggle = (tag: TagEntry) => {
    const all = carriedState(carried.get(tag.id) ?? 0, paths.length) === "all";
    void useTagsStore.getState().setTagsForPaths(paths, all ? [] : [tag.id], all ? [tag.id] : []);
  };
  return (
    <>
      {tags.length ? (
        tags.map((tag) => (
          <ContextMenu.CheckItem
            key={tag.id}
            label={tag.name}
            leading={<TagDot color={tag.color} />}
            checked={CHECKED[carriedState(carried.get(tag.id) ?? 0, paths.length)]}
            onCheckedChange={() => toggle(tag)}
          />
        ))
      ) : (
        <ContextMenu.Item leading={NAME_COLUMN} label={translate("browser.menuExtra.noTags")} disabled />
      )}
      <ContextMenu.Separator />
      <ContextMenu.Item
        leading={NAME_COLUMN}
        label={translate("browser.menuExtra.editTags")}
        disabled={!paths.length}
        onSelect={() => useUiStore.getState().openTagEditor([...paths])}
      />
    </>
  );
}

export function TagsSubmenu({ paths, enabled, reason }: { paths: readonly string[]; enabled: boolean; reason?: string }) {
  return (
    <ContextMenu.Sub>
      {/* A disabled trigger takes no pointer events; its wrapper carries the reason. */}
      <div title={enabled ? undefined : reason}>
        <ContextMenu.SubTrigger label={translate("browser.menuExtra.tags")} disabled={!enabled} />
      </div>
      <ContextMenu.SubContent data-testid="tags-submenu">
        <TagEntries paths={paths} />
      </ContextMenu.SubContent>
    </ContextMenu.Sub>
  );
}
