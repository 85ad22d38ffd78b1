/*
 * Ties each browsing command's name to its handler, the way it is run and the names of its
 * arguments. Parameters that the caller does not send are left out of the names: open_item lists
 * only "path", though its handler also takes the platform bridge, the store, the settings and the
 * clock. Commands that work on the browser data, the view memory or the folder watchers also carry
 * that store's strand, which keeps their calls in arrival order. Commands without a strand, such
 * as get_volume_key, which needs nothing but its path, have no such order.
 */
#include "browsing/browsing_command_rows.hpp"

#include "browsing/browser_bootstrap.hpp"
#include "browsing/browsing_injected.hpp"
#include "browsing/favorites_recents.hpp"
#include "browsing/folder_watch.hpp"
#include "browsing/listing_commands.hpp"
#include "browsing/view_memory.hpp"
#include "content/content_injected.hpp"
#include "dispatch/command_adapter.hpp"
#include "settings/settings_injected.hpp"

namespace tervane::desktop {

std::span<const CommandEntry> browsing_command_rows() {
    // Built on the first call, once even when several threads arrive together. The array's size
    // follows from its rows, so a new row needs no count changed. Each strand is given by address;
    // the keys are inline constants, so every row naming one points to the same object.
    static const CommandEntry rows[] = {
        // Folder reading and typed input
        {"list_directory_stream", CommandKind::async,
         adapt(list_directory_stream, "requestId", "path", "batchSize", "onBatch")},
        {"cancel_stream", CommandKind::sync, adapt(cancel_stream, "requestId")},
        {"list_child_folders", CommandKind::async, adapt(list_child_folders_command, "path", "showHidden")},
        {"folder_structure", CommandKind::async, adapt(folder_structure_command, "path")},
        {"calculate_folder_sizes", CommandKind::async, adapt(calculate_folder_sizes, "requestId", "paths")},
        {"resolve_path_input", CommandKind::blocking, adapt(resolve_path_input_command, "input")},
        {"local_parent_location", CommandKind::sync, adapt(local_parent_location_command, "location")},
        // The window's start, volumes and opening items
        {"get_browser_bootstrap", CommandKind::blocking, adapt(get_browser_bootstrap, "windowLabel"),
         &kBrowserDataStrand},
        {"get_volume_key", CommandKind::blocking, adapt(get_volume_key, "path")},
        {"open_item", CommandKind::blocking, adapt(open_item, "path"), &kBrowserDataStrand},
        // Favorites and recents
        {"get_favorites", CommandKind::blocking, adapt(get_favorites), &kBrowserDataStrand},
        {"set_favorites", CommandKind::blocking, adapt(set_favorites, "items"), &kBrowserDataStrand},
        {"get_recents", CommandKind::blocking, adapt(get_recents), &kBrowserDataStrand},
        {"record_recent", CommandKind::blocking, adapt(record_recent, "kind", "path", "name"), &kBrowserDataStrand},
        {"remove_recent", CommandKind::blocking, adapt(remove_recent, "path"), &kBrowserDataStrand},
        {"clear_recents", CommandKind::blocking, adapt(clear_recents), &kBrowserDataStrand},
        // Folder watching
        {"set_watched_paths", CommandKind::blocking, adapt(set_watched_paths, "windowLabel", "paths"), &kWatchStrand},
        // View memory
        {"get_view_memory", CommandKind::blocking, adapt(get_view_memory, "provider", "path"), &kViewMemoryStrand},
        {"save_view_memory", CommandKind::blocking, adapt(save_view_memory, "provider", "path", "prefs"),
         &kViewMemoryStrand},
        {"remove_view_memory", CommandKind::blocking, adapt(remove_view_memory, "provider", "path"),
         &kViewMemoryStrand},
        {"reset_all_view_memory", CommandKind::blocking, adapt(reset_all_view_memory), &kViewMemoryStrand},
        {"rename_view_memory", CommandKind::blocking, adapt(rename_view_memory, "provider", "oldPath", "newPath"),
         &kViewMemoryStrand},
        {"prune_view_memory", CommandKind::blocking, adapt(prune_view_memory), &kViewMemoryStrand},
    };
    // The span refers to the static array and therefore stays valid after the return, which a
    // local array would not allow.
    return rows;
}

}  // namespace tervane::desktop
