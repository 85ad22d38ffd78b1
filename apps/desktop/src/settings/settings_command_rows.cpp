/*
 * Binds the settings subsystem's command names to the functions that answer them, together with
 * the name of the argument each one takes from the interface. The rows that replace the stored
 * record share one strand; those that only read, export or open something name none.
 */
#include "settings/settings_command_rows.hpp"

#include "dispatch/command_adapter.hpp"
#include "settings/app_info.hpp"
#include "settings/external_links.hpp"
#include "settings/settings_commands.hpp"
#include "settings/settings_injected.hpp"

namespace tervane::desktop {

std::span<const CommandEntry> settings_command_rows() {
    // Static because the returned span only refers to the rows: a local array would be gone before
    // the caller read it.
    static const CommandEntry rows[] = {
        {"get_app_info", CommandKind::blocking, adapt(get_app_info)},
        {"get_settings", CommandKind::blocking, adapt(get_settings)},
        {"export_settings", CommandKind::blocking, adapt(export_settings, "path")},
        {"open_external_url", CommandKind::blocking, adapt(open_external_url, "url")},
        {"open_logs_folder", CommandKind::blocking, adapt(open_logs_folder)},
        // Whole-record writers of the store: applied one after another in arrival order.
        {"update_settings", CommandKind::blocking, adapt(update_settings, "settings"), &kSettingsStrand},
        {"reset_settings", CommandKind::blocking, adapt(reset_settings, "section"), &kSettingsStrand},
        {"import_settings", CommandKind::blocking, adapt(import_settings, "path"), &kSettingsStrand},
    };
    return rows;
}

}  // namespace tervane::desktop
