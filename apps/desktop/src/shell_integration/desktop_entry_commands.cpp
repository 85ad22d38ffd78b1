/*
 * Hands the desktop's recent documents and launcher entry to the platform bridge. Listing,
 * installing and uninstalling are awaited through context.blocking, while the status query calls
 * the bridge directly on the caller's thread. The coroutines keep their parameters by reference,
 * so the context, bridge and environment must outlive each awaited command.
 */
#include "shell_integration/desktop_entry_commands.hpp"

#include "dispatch/command_context.hpp"
#include "tervane/core/shared_helpers.hpp"

namespace tervane::desktop {

CommandTask<std::vector<platform::RecentDocument>> list_recent_documents(CommandContext& context,
                                                                         platform::PlatformBridge& platform) {
    auto listed = co_await context.blocking("Recent documents", [&] { return platform.list_recent_documents(); });
    if (!listed) co_return std::vector<platform::RecentDocument>{};
    co_return std::move(listed).value();
}

platform::DesktopEntryStatus get_desktop_entry_status(platform::PlatformBridge& platform) {
    return platform.get_desktop_entry_status();
}

CommandTask<core::Result<platform::DesktopEntryStatus>> install_desktop_entry(CommandContext& context,
                                                                              platform::PlatformBridge& platform,
                                                                              const core::Environment& environment) {
    // The launcher path is worked out inside the lambda, so that lookup is part of the blocking
    // work and happens when the job runs, not when the command is called.
    co_return co_await context.blocking(
        "Desktop entry", [&] { return platform.install_desktop_entry(core::desktop_launcher_exe_path(environment)); });
}

CommandTask<core::Result<platform::DesktopEntryStatus>> uninstall_desktop_entry(CommandContext& context,
                                                                                platform::PlatformBridge& platform) {
    co_return co_await context.blocking("Desktop entry", [&] { return platform.uninstall_desktop_entry(); });
}

}  // namespace tervane::desktop
