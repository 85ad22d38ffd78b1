#include "dispatch/command_table.hpp"

#include <vector>

#include "browsing/listing_commands.hpp"
#include "dispatch/app_info.hpp"
#include "dispatch/command_adapter.hpp"
#include "dispatch/settings_handlers.hpp"
#include "windows/window_commands.hpp"

namespace tervane::desktop {

std::span<const CommandEntry> command_table() {
    using Text = std::optional<std::string>;
    static const std::vector<CommandEntry> table = {
        // Windows. A new window's session is written off the main loop; the window itself is then
        // made there (run_and_wait from a worker, which the main loop never waits for).
        {"create_tervane_window", CommandKind::async,
         adapt(create_tervane_window, arg<std::optional<core::LocationRef>>("location"))},
        {"sync_window_theme", CommandKind::main,
         adapt(sync_window_theme, calling_window, arg<bool>("dark"), arg<bool>("highContrast"))},
        {"flash_taskbar", CommandKind::main, adapt(flash_taskbar, calling_window)},
        // Settings
        {"get_app_info", CommandKind::sync, adapt(get_app_info)},
        {"get_settings", CommandKind::sync, adapt(get_settings_command)},
        {"export_settings", CommandKind::sync, adapt(export_settings_command, arg<Text>("path"))},
        {"open_external_url", CommandKind::sync, adapt(open_external_url_command, arg<std::string>("url"))},
        {"open_logs_folder", CommandKind::sync, adapt(open_logs_folder_command)},
        {"update_settings", CommandKind::async, adapt(update_settings_command, arg<Settings>("settings")),
         WriteOrder::settings},
        {"reset_settings", CommandKind::async, adapt(reset_settings_command, arg<Text>("section")),
         WriteOrder::settings},
        {"import_settings", CommandKind::async, adapt(import_settings_command, arg<Text>("path")),
         WriteOrder::settings},
        // Browsing: folder reading and typed input
        {"list_directory_stream", CommandKind::async,
         adapt(list_directory_stream, arg<std::string>("requestId"), arg<std::string>("path"),
               arg<std::uint64_t>("batchSize"), channel_arg("onBatch"))},
        {"cancel_stream", CommandKind::sync, adapt(cancel_stream, arg<std::string>("requestId"))},
        {"list_child_folders", CommandKind::async,
         adapt(list_child_folders_command, arg<std::string>("path"), arg<bool>("showHidden"))},
        {"folder_structure", CommandKind::async, adapt(folder_structure_command, arg<std::string>("path"))},
        {"calculate_folder_sizes", CommandKind::async,
         adapt(calculate_folder_sizes, arg<std::string>("requestId"), arg<std::vector<std::string>>("paths"))},
        {"resolve_path_input", CommandKind::sync, adapt(resolve_path_input_command, arg<std::string>("input"))},
        {"local_parent_location", CommandKind::sync,
         adapt(local_parent_location_command, arg<core::LocationRef>("location"))},
    };
    return table;
}

}  // namespace tervane::desktop
