#pragma once
// Opening a terminal in a folder, with the page's choice or the setting's.

#include <optional>
#include <string>
#include <vector>

#include "dispatch/command_task.hpp"
#include "tervane/platform/platform_bridge.hpp"

namespace tervane::desktop {

struct CommandContext;
class SettingsStore;

std::vector<platform::TerminalInfo> list_terminals(platform::PlatformBridge& platform);

// INVALID_INPUT "A path is required." for a blank path. The override is `override_id` when it
// is not blank, else integrations.terminalOverride when that is not blank, else none.
core::Result<platform::TerminalLaunch> launch_terminal(platform::PlatformBridge& platform,
                                                       const SettingsStore& settings, const std::string& path,
                                                       const std::optional<std::string>& override_id);
// The launch on the blocking pool: INTERNAL "Terminal launch task failed." when it is lost.
CommandTask<core::Result<platform::TerminalLaunch>> open_in_terminal(CommandContext& context,
                                                                     platform::PlatformBridge& platform,
                                                                     const SettingsStore& settings, std::string path,
                                                                     std::optional<std::string> override_id);

}  // namespace tervane::desktop
