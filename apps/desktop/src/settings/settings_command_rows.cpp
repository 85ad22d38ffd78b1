#include "settings/settings_command_rows.hpp"

#include "dispatch/command_adapter.hpp"
#include "settings/app_info.hpp"
#include "settings/external_links.hpp"
#include "settings/settings_commands.hpp"
#include "settings/settings_injected.hpp"

namespace tervane::desktop {

std::span<const CommandEntry> settings_command_rows() {
    static const CommandEntry rows[] = {
        {"get_app_info", CommandKind::sync, adapt(get_app_info)},
        {"get_settings", CommandKind::sync, adapt(get_settings)},
        {"export_settings", CommandKind::sync, adapt(export_settings, "path")},
        {"open_external_url", CommandKind::sync, adapt(open_external_url, "url")},
        {"open_logs_folder", CommandKind::sync, adapt(open_logs_folder)},
        // Whole-record writers of the store: applied one after another in arrival order.
        {"update_settings", CommandKind::async, adapt(update_settings, "settings"), WriteOrder::settings},
        {"reset_settings", CommandKind::async, adapt(reset_settings, "section"), WriteOrder::settings},
        {"import_settings", CommandKind::async, adapt(import_settings, "path"), WriteOrder::settings},
    };
    return rows;
}

}  // namespace tervane::desktop
