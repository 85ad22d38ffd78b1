#pragma once
// The settings commands as the table runs them: the settings store and the services a change
// reaches, taken from the application state.

#include <optional>
#include <string>

#include "dispatch/command_context.hpp"
#include "settings/settings_commands.hpp"

namespace tervane::desktop {

// The state's settings store; a state built without one is a fault of its builder.
SettingsStore& settings_store(CommandContext& context);

Settings get_settings_command(CommandContext& context);
core::Result<Settings> update_settings_command(CommandContext& context, Settings settings);
core::Result<Settings> reset_settings_command(CommandContext& context, std::optional<std::string> section);
core::Result<SettingsExport> export_settings_command(CommandContext& context, std::optional<std::string> path);
core::Result<Settings> import_settings_command(CommandContext& context, std::optional<std::string> path);
// Through the state's opener.
core::Result<void> open_external_url_command(CommandContext& context, const std::string& url);
core::Result<void> open_logs_folder_command(CommandContext& context);

}  // namespace tervane::desktop
