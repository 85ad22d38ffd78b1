#include "content/content_command_rows.hpp"

#include "content/comments.hpp"
#include "content/content_commands.hpp"
#include "content/content_injected.hpp"
#include "content/folder_customization_command.hpp"
#include "content/metadata_command.hpp"
#include "content/tag_assignment.hpp"
#include "content/tag_definitions.hpp"
#include "content/tag_transfer.hpp"
#include "content/tagged_items.hpp"
#include "dispatch/command_adapter.hpp"
#include "settings/settings_injected.hpp"

namespace tervane::desktop {

std::span<const CommandEntry> content_command_rows() {
    static const CommandEntry rows[] = {
        // Tags and content
        {"set_comments", CommandKind::sync, adapt(set_comments, "paths", "comments")},
        {"list_tags", CommandKind::sync, adapt(list_tags_with_counts)},
        {"create_tag", CommandKind::sync, adapt(create_tag, "name", "color")},
        {"update_tag", CommandKind::sync, adapt(update_tag, "id", "name", "color")},
        {"delete_tag", CommandKind::sync, adapt(delete_tag, "id")},
        {"set_tags", CommandKind::sync, adapt(set_tags, "paths", "addTagIds", "removeTagIds")},
        {"undo_tag_change", CommandKind::sync, adapt(undo_tag_change)},
        {"get_tags_for_paths", CommandKind::sync, adapt(get_tags_for_paths, "paths")},
        {"list_tagged_items", CommandKind::sync, adapt(list_tagged_items, "tagId")},
        {"export_tags", CommandKind::sync, adapt(export_tags, "path")},
        {"import_tags", CommandKind::sync, adapt(import_tags, "path")},
        {"set_folder_customization", CommandKind::sync,
         adapt(set_folder_customization, "path", "color", "label", "icon")},
        // Metadata; a failed task keeps the runtime's text as detail.
        {"extract_metadata", CommandKind::async, adapt(extract_metadata, "paths", "forceRefresh"), WriteOrder::none,
         kExtractMetadataLabel},
    };
    return rows;
}

}  // namespace tervane::desktop
