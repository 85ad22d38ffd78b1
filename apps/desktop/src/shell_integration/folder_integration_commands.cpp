/*
 * Runs the folder-integration operations of the platform bridge as awaited blocking jobs and
 * returns their results. The status, install and uninstall commands pass the bridge's answer
 * straight through. Switching the default file manager has a second step, which copies the
 * resulting state into the settings. The jobs capture by reference, so the objects handed in must
 * live until the command completes.
 */
#include "shell_integration/folder_integration_commands.hpp"

#include "dispatch/command_context.hpp"
#include "settings/settings_store.hpp"
#include "tervane/core/shared_helpers.hpp"

namespace tervane::desktop {

CommandTask<core::Result<platform::ShellExtensionStatus>> get_shell_extension_status(CommandContext& context,
                                                                                     platform::PlatformBridge& platform,
                                                                                     const core::AppDirectories& dirs) {
    co_return co_await context.blocking("Shell extension status",
                                        [&] { return platform.get_shell_extension_status(dirs.config); });
}

CommandTask<core::Result<platform::ShellExtensionStatus>> install_shell_extension(
    CommandContext& context, platform::PlatformBridge& platform, const core::AppDirectories& dirs,
    const core::Environment& environment) {
    // Installing needs the launcher's executable path besides the configuration folder, because
    // the bridge is told which program to register. Removal needs only the folder.
    co_return co_await context.blocking("Shell extension install", [&] {
        return platform.install_shell_extension(core::desktop_launcher_exe_path(environment), dirs.config);
    });
}

CommandTask<core::Result<platform::ShellExtensionStatus>> uninstall_shell_extension(CommandContext& context,
                                                                                    platform::PlatformBridge& platform,
                                                                                    const core::AppDirectories& dirs) {
    co_return co_await context.blocking("Shell extension uninstall",
                                        [&] { return platform.uninstall_shell_extension(dirs.config); });
}

CommandTask<core::Result<platform::DefaultFileManagerStatus>> get_default_file_manager_status(
    CommandContext& context, platform::PlatformBridge& platform, const core::AppDirectories& dirs) {
    co_return co_await context.blocking("Default file manager status",
                                        [&] { return platform.get_default_file_manager_status(dirs.config); });
}

CommandTask<core::Result<platform::DefaultFileManagerStatus>> set_default_file_manager(
    CommandContext& context, platform::PlatformBridge& platform, const core::AppDirectories& dirs,
    const core::Environment& environment, SettingsStore& settings, bool enabled) {
    // The switch and the settings update share one job, so the caller resumes only after both have
    // run.
    co_return co_await context.blocking(
        "Default file manager", [&]() -> core::Result<platform::DefaultFileManagerStatus> {
            // TRY returns the error from the lambda at once, so a failed switch leaves the
            // settings untouched.
            TRY(auto status,
                platform.set_default_file_manager(enabled, core::desktop_launcher_exe_path(environment), dirs.config));
            // The snapshot is taken after the switch and only one field of it changes, so the
            // other settings are written back as they were at that moment. If enabled is true but
            // the status reports active as false, false is stored.
            Settings next = settings_snapshot(settings);
            next.integrations.default_file_manager = status.active;
            (void)apply_settings_update(settings, std::move(next));
            return status;
        });
}

}  // namespace tervane::desktop
