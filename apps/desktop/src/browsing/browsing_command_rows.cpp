#include "browsing/browsing_command_rows.hpp"

#include "browsing/listing_commands.hpp"
#include "dispatch/command_adapter.hpp"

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
    };
    return rows;
}

}  // namespace tervane::desktop
