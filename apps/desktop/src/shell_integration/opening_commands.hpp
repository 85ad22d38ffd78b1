#pragma once
// Handing items to the desktop: the system file manager and Open With.

#include <optional>
#include <string>
#include <vector>

#include "dispatch/command_task.hpp"
#include "tervane/platform/platform_bridge.hpp"

namespace tervane::desktop {

struct CommandContext;

// A blank path means none (the platform shows "/").
core::Result<void> show_in_system_file_manager(platform::PlatformBridge& platform,
                                               const std::optional<std::string>& path);
// The same on the blocking pool: INTERNAL "System file manager task failed." when it is lost.
CommandTask<core::Result<void>> open_system_file_manager(CommandContext& context, platform::PlatformBridge& platform,
                                                         std::optional<std::string> path);

std::vector<platform::OpenWithApp> open_with_apps(platform::PlatformBridge& platform, const std::string& path);
core::Result<void> open_with_app(platform::PlatformBridge& platform, const std::string& path,
                                 const std::string& app_id);
core::Result<void> open_with_chooser(platform::PlatformBridge& platform, const std::string& path);
core::Result<void> open_with_program(platform::PlatformBridge& platform, const std::string& program,
                                     const std::string& path);

}  // namespace tervane::desktop
