#pragma once
// The badges of items and the small bridges to the desktop's own user interface: Properties,
// shell verbs, sharing, default-app settings and a shortcut's location. Each checks its
// arguments and runs the platform operation on the blocking pool, so the main loop never waits
// for a desktop service.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "dispatch/command_task.hpp"
#include "dispatch/window_record.hpp"
#include "tervane/platform/platform_bridge.hpp"

namespace tervane::desktop {

struct CommandContext;

// The item's icon as the platform gives it, pixels and all: for development views only.
core::Result<platform::ShellIcon> spike_extract_icon(platform::PlatformBridge& platform, const std::string& path,
                                                     std::uint32_t size);

// Each path with at least one badge; a link file is a shortcut as a symbolic link is.
CommandTask<core::Result<std::map<std::string, std::vector<platform::IconOverlay>>>> get_icon_overlays(
    CommandContext& context, platform::PlatformBridge& platform, std::vector<std::string> paths);

// The page name is the platform's to use or ignore. Runs on the blocking pool as a whole.
core::Result<void> open_native_properties(const WindowRecord& window, platform::PlatformBridge& platform,
                                          const std::string& path, const std::optional<std::string>& page);
// INVALID_INPUT for a blank path, or a blank verb or one with a control character; the verb is
// passed on as given.
CommandTask<core::Result<void>> open_windows_shell_verb(CommandContext& context, const WindowRecord& window,
                                                        platform::PlatformBridge& platform, std::string path,
                                                        std::string verb);
// The first 64 paths; INVALID_INPUT for none.
CommandTask<core::Result<platform::ShareResult>> share_items(CommandContext& context, const WindowRecord& window,
                                                             platform::PlatformBridge& platform,
                                                             std::vector<std::string> paths);
CommandTask<core::Result<void>> open_default_apps_settings(CommandContext& context, const WindowRecord& window,
                                                           platform::PlatformBridge& platform);
// The link's target selected where it lies (the item itself when it is no link, or its target
// cannot be read); NOT_FOUND when nothing is at the path.
CommandTask<core::Result<void>> open_shortcut_location(CommandContext& context, platform::PlatformBridge& platform,
                                                       std::string path);

}  // namespace tervane::desktop
