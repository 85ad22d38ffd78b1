#include "browsing/browsing_command_rows.hpp"

#include "browsing/browser_bootstrap.hpp"
#include "browsing/browsing_injected.hpp"
#include "browsing/favorites_recents.hpp"
#include "browsing/folder_watch.hpp"
#include "browsing/listing_commands.hpp"
#include "browsing/view_memory.hpp"
#include "dispatch/command_adapter.hpp"
#include "settings/settings_injected.hpp"

namespace tervane::desktop {

std::span<const CommandEntry> browsing_command_rows() {
    static const CommandEntry rows[] = {
        // Folder reading and typed input
        {"list_directory_stream", CommandKind::async,
         adapt(list_directory_stream, "requestId", "path", "batchSize", "onBatch")},
        {"cancel_stream", CommandKind::sync, adapt(cancel_stream, "requestId")},
        {"list_child_folders", CommandKind::async, adapt(list_child_folders_command, "path", "showHidden")},
        {"folder_structure", CommandKind::async, adapt(folder_structure_command, "path")},
        {"calculate_folder_sizes", CommandKind::async, adapt(calculate_folder_sizes, "requestId", "paths")},
        {"resolve_path_input", CommandKind::sync, adapt(resolve_path_input_command, "input")},
        {"local_parent_location", CommandKind::sync, adapt(local_parent_location_command, "location")},
        // The window's start, volumes and opening items
        {"get_browser_bootstrap", CommandKind::sync, adapt(get_browser_bootstrap, "windowLabel")},
        {"get_volume_key", CommandKind::sync, adapt(get_volume_key, "path")},
        {"open_item", CommandKind::sync, adapt(open_item, "path")},
        // Favorites and recents
        {"get_favorites", CommandKind::sync, adapt(get_favorites)},
        {"set_favorites", CommandKind::sync, adapt(set_favorites, "items")},
        {"get_recents", CommandKind::sync, adapt(get_recents)},
        {"record_recent", CommandKind::sync, adapt(record_recent, "kind", "path", "name")},
        {"remove_recent", CommandKind::sync, adapt(remove_recent, "path")},
        {"clear_recents", CommandKind::sync, adapt(clear_recents)},
        // Folder watching
        {"set_watched_paths", CommandKind::sync, adapt(set_watched_paths, "windowLabel", "paths")},
        // View memory
        {"get_view_memory", CommandKind::sync, adapt(get_view_memory, "provider", "path")},
        {"save_view_memory", CommandKind::sync, adapt(save_view_memory, "provider", "path", "prefs")},
        {"remove_view_memory", CommandKind::sync, adapt(remove_view_memory, "provider", "path")},
        {"reset_all_view_memory", CommandKind::sync, adapt(reset_all_view_memory)},
        {"rename_view_memory", CommandKind::sync, adapt(rename_view_memory, "provider", "oldPath", "newPath")},
        {"prune_view_memory", CommandKind::sync, adapt(prune_view_memory)},
    };
    return rows;
}

}  // namespace tervane::desktop
