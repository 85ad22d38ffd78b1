#pragma once
// get_native_icons: the desktop's icon of each path as a PNG data URL, on the blocking pool.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "caches/caches.hpp"
#include "dispatch/command_context.hpp"
#include "dispatch/command_task.hpp"
#include "tervane/core/error.hpp"
#include "tervane/platform/platform_bridge.hpp"

namespace tervane::desktop {

CommandTask<core::Result<std::map<std::string, std::string>>> get_native_icons(CommandContext& context,
                                                                               platform::PlatformBridge& platform,
                                                                               IconCache& icons,
                                                                               std::vector<std::string> paths,
                                                                               std::uint32_t size);

}  // namespace tervane::desktop
