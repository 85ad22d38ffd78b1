#include "shell_integration/terminal_commands.hpp"

#include "dispatch/command_context.hpp"
#include "settings/settings_store.hpp"
#include "settings/terminal_choice.hpp"
#include "tervane/core/unicode_text.hpp"

namespace tervane::desktop {

std::vector<platform::TerminalInfo> list_terminals(platform::PlatformBridge& platform) {
    return platform.list_terminals();
}

core::Result<platform::TerminalLaunch> launch_terminal(platform::PlatformBridge& platform,
                                                       const SettingsStore& settings, const std::string& path,
                                                       const std::optional<std::string>& override_id) {
    if (core::trim_blanks(path).empty()) return core::fail(core::ErrorCode::InvalidInput, "A path is required.");
    return platform.open_in_terminal(path, chosen_terminal(settings_snapshot(settings), override_id));
}

CommandTask<core::Result<platform::TerminalLaunch>> open_in_terminal(CommandContext& context,
                                                                     platform::PlatformBridge& platform,
                                                                     const SettingsStore& settings, std::string path,
                                                                     std::optional<std::string> override_id) {
    co_return co_await context.blocking("Terminal launch",
                                        [&] { return launch_terminal(platform, settings, path, override_id); });
}

}  // namespace tervane::desktop
