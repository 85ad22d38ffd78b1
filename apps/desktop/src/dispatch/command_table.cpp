/*
 * Builds the fixed list of commands the desktop application answers, binding each name to a lane,
 * a handler and the JSON keys of its arguments. The Dispatcher indexes the rows by name and picks
 * the executor from the row's kind. The rows that change settings also share one order key, so a
 * reset arriving during an update starts only after the update has been answered. get_settings has
 * no order key and runs on the serial executor, so it does not wait for those writes.
 */
#include "dispatch/command_table.hpp"

#include <vector>

#include "dispatch/app_info.hpp"
#include "dispatch/command_adapter.hpp"
#include "dispatch/settings_handlers.hpp"
#include "operations/operation_commands.hpp"
#include "windows/window_commands.hpp"

namespace tervane::desktop {

std::span<const CommandEntry> command_table() {
    using Text = std::optional<std::string>;
    // Built once, on the first call, even if several threads arrive together. The initializer list
    // copies each row into the vector, so handlers must be copyable. Names must be unique, and an
    // order key may stand only on an async or blocking row; the Dispatcher's constructor asserts
    // both.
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
        // Operations
        {"start_operation", CommandKind::sync, adapt(start_operation, arg<ops::OperationRequest>("request"))},
        {"list_operations", CommandKind::sync, adapt(list_operations)},
        {"pause_operation", CommandKind::sync, adapt(pause_operation, arg<std::string>("jobId"))},
        {"resume_operation", CommandKind::sync, adapt(resume_operation, arg<std::string>("jobId"))},
        {"cancel_operation", CommandKind::sync, adapt(cancel_operation, arg<std::string>("jobId"))},
        {"resolve_operation_conflict", CommandKind::sync,
         adapt(resolve_operation_conflict, arg<std::string>("jobId"), arg<ops::ConflictResolution>("resolution"))},
        {"resolve_operation_error", CommandKind::sync,
         adapt(resolve_operation_error, arg<std::string>("jobId"), arg<ops::ErrorResolution>("resolution"))},
    };
    // The span refers to the static vector, which is const, so its rows keep their addresses. The
    // Dispatcher relies on this, because it stores pointers to the rows instead of copies.
    return table;
}

}  // namespace tervane::desktop
