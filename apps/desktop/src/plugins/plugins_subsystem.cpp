#include "plugins/plugins_subsystem.hpp"

#include "dispatch/command_adapter.hpp"
#include "plugins/plugin_commands.hpp"

namespace tervane::desktop {
namespace {

std::span<const CommandEntry> plugin_command_rows() {
    static const CommandEntry rows[] = {
        // The folder and its manifests are read or written on the blocking pool.
        {"list_plugins", CommandKind::blocking, adapt(list_plugins)},
        {"set_plugin_enabled", CommandKind::blocking, adapt(set_plugin_enabled, "pluginId", "enabled")},
        {"remove_plugin", CommandKind::blocking, adapt(remove_plugin, "pluginId")},
        {"install_sample_plugins", CommandKind::async, adapt(install_sample_plugins), nullptr,
         "Install sample plugins"},
        {"run_plugin_action", CommandKind::async, adapt(run_plugin_action, "pluginId", "actionId", "paths"), nullptr,
         "Plugin action"},
        {"run_plugin_provider", CommandKind::async,
         adapt(run_plugin_provider, "pluginId", "kind", "providerId", "paths"), nullptr, "Plugin provider"},
    };
    return rows;
}

}  // namespace

// Its handlers take only the directories, the environment and the file system of others.
const Subsystem kPluginsSubsystem{"plugins", plugin_command_rows};

}  // namespace tervane::desktop
