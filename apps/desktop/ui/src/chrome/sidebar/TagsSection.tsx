// The sidebar's Tags: one row per tag with its colour dot and count, each opening the tag and
// taking dropped items; then "All Tagged Items" and "Manage Tags…". An empty list is asked for
// again whenever the section shows.

import { useEffect } from "react";
import { translate } from "../../i18n/translate";
import { useBrowserStore } from "../../stores/browserStore";
import { useTagsStore } from "../../stores/tagsStore";
import { useUiStore } from "../../stores/uiStore";
import { ContextMenu } from "../../ui/Menu";
import { tagMarks } from "../../features/dnd";
import { ALL_TAGS_ID, openTag, TagDot, TagMenuItems } from "../../features/tags";
import { CountBadge, SidebarItem } from "../../features/sidebar";

export function TagsSection() {
  const tags = useTagsStore((state) => state.tags);
  const shown = useBrowserStore((state) => {
    const tab = state.tabs.find((item) => item.id === state.activeTabId);
    return tab?.location.provider === "tag" ? tab.location.path : null;
  });
  useEffect(() => {
    if (!tags.length) void useTagsStore.getState().loadTags();
  }, [tags.length]);
  return (
    <div data-testid="tags-section" className="flex flex-col gap-px">
      {tags.length ? (
        <ul aria-label={translate("sidebar.tags")} className="m-0 flex list-none flex-col gap-px p-0">
          {tags.map((tag) => (
            <li key={tag.id}>
              <ContextMenu.Root>
                <ContextMenu.Trigger asChild>
                  <SidebarItem
                    icon="tag"
                    leading={<TagDot color={tag.color} />}
                    label={tag.name}
                    title={tag.name}
                    current={shown === tag.id}
                    badge={<CountBadge count={tag.count} />}
                    {...tagMarks(tag.id, tag.name)}
                    onClick={() => openTag(tag.id, tag.name)}
                  />
                </ContextMenu.Trigger>
                <ContextMenu.Content>
                  <TagMenuItems tag={tag} />
                </ContextMenu.Content>
              </ContextMenu.Root>
            </li>
          ))}
        </ul>
      ) : (
        <p className="px-2 py-1 text-sm text-tertiary">{translate("tags.noTags")}</p>
      )}
      <SidebarItem
        icon="tag"
        label={translate("tags.allTags")}
        current={shown === ALL_TAGS_ID}
        onClick={() => openTag(ALL_TAGS_ID, translate("tags.allTags"))}
      />
      <SidebarItem icon="settings" label={translate("tags.manage")} className="text-secondary" onClick={() => useUiStore.getState().openTagEditor([])} />
    </div>
  );
}
