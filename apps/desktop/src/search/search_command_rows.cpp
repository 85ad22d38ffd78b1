/*
 * Lists the search subsystem's commands for the dispatcher, tying each command name to its
 * handler. A row gives the name, how the handler is run, the adapted handler with its argument
 * names, and where needed a strand and a label. The service and the running searches are not among
 * the named arguments; they are injected through the search_injected header. Smart folders, recent
 * searches, the gallery and external indexes share this one table.
 */
#include "search/search_command_rows.hpp"

#include "dispatch/command_adapter.hpp"
#include "search/external_index_commands.hpp"
#include "search/gallery_commands.hpp"
#include "search/index_commands.hpp"
#include "search/recent_search_commands.hpp"
#include "search/search_command.hpp"
#include "search/search_injected.hpp"
#include "search/smart_folder_commands.hpp"
#include "settings/settings_injected.hpp"

namespace tervane::desktop {

// Adding and removing a location write the settings' list of locations, so they are ordered
// among the other writers of the settings. Everything that reads or writes index.db waits on
// the blocking pool, never on the serial lane.
std::span<const CommandEntry> search_command_rows() {
    // A function-local static is built once, on the first call, and that first initialisation is
    // thread-safe. Argument names follow the order of the handler's own parameters:
    // set_index_location_enabled takes "path" and then "enabled", so swapping the two would bind
    // them to the wrong parameters. The async rows pass nullptr for the strand to reach the label
    // behind it. cancel_search is sync because it just sets a flag in memory.
    static const CommandEntry rows[] = {
        {"search_items", CommandKind::async, adapt(search_items, "request"), nullptr, "Search"},
        {"cancel_search", CommandKind::sync, adapt(cancel_search, "requestId")},
        {"get_index_status", CommandKind::blocking, adapt(get_index_status)},
        {"add_index_location", CommandKind::blocking, adapt(add_index_location, "path"), &kSettingsStrand},
        {"remove_index_location", CommandKind::blocking, adapt(remove_index_location, "path"), &kSettingsStrand},
        {"set_index_location_enabled", CommandKind::blocking, adapt(set_index_location_enabled, "path", "enabled")},
        {"set_index_paused", CommandKind::blocking, adapt(set_index_paused, "paused")},
        {"rebuild_index", CommandKind::blocking, adapt(rebuild_index)},
        {"clear_index", CommandKind::blocking, adapt(clear_index)},
        {"list_smart_folders", CommandKind::blocking, adapt(list_smart_folders)},
        {"save_smart_folder", CommandKind::blocking, adapt(save_smart_folder, "input")},
        {"delete_smart_folder", CommandKind::blocking, adapt(delete_smart_folder, "id")},
        {"duplicate_smart_folder", CommandKind::blocking, adapt(duplicate_smart_folder, "id")},
        {"reorder_smart_folders", CommandKind::blocking, adapt(reorder_smart_folders, "orderedIds")},
        {"export_smart_folders", CommandKind::blocking, adapt(export_smart_folders, "path")},
        {"import_smart_folders", CommandKind::blocking, adapt(import_smart_folders, "path")},
        {"list_recent_searches", CommandKind::blocking, adapt(list_recent_searches)},
        {"record_recent_search", CommandKind::blocking, adapt(record_recent_search, "query")},
        {"remove_recent_search", CommandKind::blocking, adapt(remove_recent_search, "query")},
        {"clear_recent_searches", CommandKind::blocking, adapt(clear_recent_searches)},
        {"get_gallery_sources", CommandKind::blocking, adapt(get_gallery_sources)},
        {"add_gallery_source", CommandKind::blocking, adapt(add_gallery_source, "path")},
        {"remove_gallery_source", CommandKind::blocking, adapt(remove_gallery_source, "path")},
        {"get_gallery_items", CommandKind::async, adapt(get_gallery_items, "request"), nullptr, "Gallery"},
        {"list_external_index_connectors", CommandKind::sync, adapt(list_external_index_connectors)},
        {"search_external_index", CommandKind::async, adapt(search_external_index, "connector", "query", "limit"),
         nullptr, "External index search"},
    };
    // The span does not own the rows; it stays valid because the array is static.
    return rows;
}

}  // namespace tervane::desktop
