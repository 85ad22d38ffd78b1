#include "custom_actions/custom_actions_subsystem.hpp"

#include "custom_actions/action_file_commands.hpp"
#include "custom_actions/run_custom_action.hpp"
#include "dispatch/command_adapter.hpp"
#include "settings/settings_injected.hpp"

namespace tervane::desktop {
namespace {

std::span<const CommandEntry> custom_action_command_rows() {
    static const CommandEntry rows[] = {
        // The list looks the editor up on disk.
        {"list_custom_actions", CommandKind::blocking, adapt(list_custom_actions)},
        {"export_custom_actions", CommandKind::blocking, adapt(export_custom_actions, "path")},
        // Adds to the stored actions: ordered among the other writers of the settings.
        {"import_custom_actions", CommandKind::blocking, adapt(import_custom_actions, "path"), &kSettingsStrand},
        {"run_custom_action", CommandKind::async, adapt(run_custom_action, "actionId", "paths")},
    };
    return rows;
}

}  // namespace

// Its handlers take the settings, the platform and the launcher that others install.
const Subsystem kCustomActionsSubsystem{"custom actions", custom_action_command_rows};

}  // namespace tervane::desktop
