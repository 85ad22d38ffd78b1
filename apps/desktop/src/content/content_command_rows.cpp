#include "content/content_command_rows.hpp"

#include "content/content_commands.hpp"
#include "content/content_injected.hpp"
#include "content/tagged_items.hpp"
#include "dispatch/command_adapter.hpp"
#include "settings/settings_injected.hpp"

namespace tervane::desktop {

std::span<const CommandEntry> content_command_rows() {
    static const CommandEntry rows[] = {
        // Tags and content
        {"get_tags_for_paths", CommandKind::sync, adapt(get_tags_for_paths, "paths")},
        {"list_tagged_items", CommandKind::sync, adapt(list_tagged_items, "tagId")},
    };
    return rows;
}

}  // namespace tervane::desktop
