#pragma once
// The folder verbs and the default-file-manager switch as the Integrations page drives them;
// each runs its platform operation on the blocking pool with the configuration folder, where
// the backup of the user's previous folder handler lives.

#include "dispatch/command_task.hpp"
#include "tervane/core/app_directories.hpp"
#include "tervane/core/environment.hpp"
#include "tervane/platform/platform_bridge.hpp"

namespace tervane::desktop {

struct CommandContext;
class SettingsStore;

CommandTask<core::Result<platform::ShellExtensionStatus>> get_shell_extension_status(CommandContext& context,
                                                                                     platform::PlatformBridge& platform,
                                                                                     const core::AppDirectories& dirs);
CommandTask<core::Result<platform::ShellExtensionStatus>> install_shell_extension(CommandContext& context,
                                                                                  platform::PlatformBridge& platform,
                                                                                  const core::AppDirectories& dirs,
                                                                                  const core::Environment& environment);
CommandTask<core::Result<platform::ShellExtensionStatus>> uninstall_shell_extension(CommandContext& context,
                                                                                    platform::PlatformBridge& platform,
                                                                                    const core::AppDirectories& dirs);
CommandTask<core::Result<platform::DefaultFileManagerStatus>> get_default_file_manager_status(
    CommandContext& context, platform::PlatformBridge& platform, const core::AppDirectories& dirs);
// After a switch that succeeded, integrations.defaultFileManager follows the status's `active`
// (what the desktop now does, not what was asked); that update's own outcome is dropped.
CommandTask<core::Result<platform::DefaultFileManagerStatus>> set_default_file_manager(
    CommandContext& context, platform::PlatformBridge& platform, const core::AppDirectories& dirs,
    const core::Environment& environment, SettingsStore& settings, bool enabled);

}  // namespace tervane::desktop
