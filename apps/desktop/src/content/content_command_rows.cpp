/*
 * Binds the content commands' names to their handlers and states how each one runs. The tag,
 * comment and folder customization rows are blocking and share kContentStrand. The two rows that
 * read file details are async, have no strand and carry a label instead.
 */
#include "content/content_command_rows.hpp"

#include "content/comments.hpp"
#include "content/content_commands.hpp"
#include "content/content_injected.hpp"
#include "content/folder_customization_command.hpp"
#include "content/get_info.hpp"
#include "content/metadata_command.hpp"
#include "content/tag_assignment.hpp"
#include "content/tag_definitions.hpp"
#include "content/tag_transfer.hpp"
#include "content/tagged_items.hpp"
#include "dispatch/command_adapter.hpp"
#include "settings/settings_injected.hpp"

namespace tervane::desktop {

std::span<const CommandEntry> content_command_rows() {
    // The strings given to `adapt` name the handler's arguments in parameter order, leaving out
    // those that are not part of the request. set_comments takes a store, the settings, paths and
    // a comment, yet just "paths" and "comments" are named. Adding, removing or reordering such a
    // parameter in a handler means changing its row as well.
    static const CommandEntry rows[] = {
        // Tags and content
        {"set_comments", CommandKind::blocking, adapt(set_comments, "paths", "comments"), &kContentStrand},
        {"list_tags", CommandKind::blocking, adapt(list_tags_with_counts), &kContentStrand},
        {"create_tag", CommandKind::blocking, adapt(create_tag, "name", "color"), &kContentStrand},
        {"update_tag", CommandKind::blocking, adapt(update_tag, "id", "name", "color"), &kContentStrand},
        {"delete_tag", CommandKind::blocking, adapt(delete_tag, "id"), &kContentStrand},
        {"set_tags", CommandKind::blocking, adapt(set_tags, "paths", "addTagIds", "removeTagIds"), &kContentStrand},
        {"undo_tag_change", CommandKind::blocking, adapt(undo_tag_change), &kContentStrand},
        {"get_tags_for_paths", CommandKind::blocking, adapt(get_tags_for_paths, "paths"), &kContentStrand},
        {"list_tagged_items", CommandKind::blocking, adapt(list_tagged_items, "tagId"), &kContentStrand},
        {"export_tags", CommandKind::blocking, adapt(export_tags, "path"), &kContentStrand},
        {"import_tags", CommandKind::blocking, adapt(import_tags, "path"), &kContentStrand},
        {"set_folder_customization", CommandKind::blocking,
         adapt(set_folder_customization, "path", "color", "label", "icon"), &kContentStrand},
        // Metadata; a failed task keeps the runtime's text as detail.
        {"extract_metadata", CommandKind::async, adapt(extract_metadata, "paths", "forceRefresh"), nullptr,
         kExtractMetadataLabel},
        {"get_file_info", CommandKind::async, adapt(get_file_info, "paths"), nullptr, kGetInfoLabel},
    };
    // The array is static because the span merely points at it; a plain local array would be gone
    // once the function returned.
    return rows;
}

}  // namespace tervane::desktop
