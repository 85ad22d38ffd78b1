#pragma once
// The plugin commands: list the plugins folder, switch a plugin on or off in its manifest,
// remove a plugin folder, install the sample plugins, and run one action or provider on the
// selected items. Every call reads the plugin from disk again; nothing is kept between calls.

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "dispatch/command_task.hpp"
#include "plugins/plugin_records.hpp"
#include "tervane/core/app_directories.hpp"
#include "tervane/core/environment.hpp"
#include "tervane/core/error.hpp"
#include "tervane/ops/file_system.hpp"
#include "tervane/power/plugin_folder.hpp"

namespace tervane::desktop {

struct CommandContext;

std::filesystem::path plugins_folder(const core::AppDirectories& dirs);

power::PluginListing list_plugins(const core::AppDirectories& dirs);

// Rewrites plugin.json with `enabled` set: every object's keys in byte order, two spaces, no
// final line feed, members that are not fields kept.
core::Result<power::InstalledPlugin> set_plugin_enabled(const core::AppDirectories& dirs, ops::FileSystem& file_system,
                                                        const std::string& plugin_id, bool enabled);

// Deletes the plugin folder, which must lie strictly inside the plugins folder once both are
// canonical; links below it are removed, never followed.
core::Result<void> remove_plugin(const core::AppDirectories& dirs, const std::string& plugin_id);

// Writes each sample file that is not there yet; answers the whole listing's plugins.
CommandTask<core::Result<std::vector<power::InstalledPlugin>>> install_sample_plugins(CommandContext& context,
                                                                                      const core::AppDirectories& dirs,
                                                                                      ops::FileSystem& file_system);

CommandTask<core::Result<PluginActionRunResult>> run_plugin_action(CommandContext& context,
                                                                   const core::AppDirectories& dirs,
                                                                   const core::Environment& environment,
                                                                   std::string plugin_id, std::string action_id,
                                                                   std::vector<std::string> paths);

CommandTask<core::Result<PluginProviderRunResult>> run_plugin_provider(
    CommandContext& context, const core::AppDirectories& dirs, const core::Environment& environment,
    std::string plugin_id, std::string kind, std::string provider_id, std::vector<std::string> paths);

}  // namespace tervane::desktop
