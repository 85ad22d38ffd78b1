// Desktop integration outside the shell's menus: the launcher entry and the desktop's recent
// documents.
#pragma once

#include <vector>

#include "dispatch/command_task.hpp"
#include "tervane/core/environment.hpp"
#include "tervane/platform/platform_bridge.hpp"

namespace tervane::desktop {

struct CommandContext;

// An empty list, not an error, when the reading is lost.
CommandTask<std::vector<platform::RecentDocument>> list_recent_documents(CommandContext& context,
                                                                         platform::PlatformBridge& platform);
platform::DesktopEntryStatus get_desktop_entry_status(platform::PlatformBridge& platform);
// The entry runs the launcher's executable (an AppImage's bundle when there is one).
CommandTask<core::Result<platform::DesktopEntryStatus>> install_desktop_entry(CommandContext& context,
                                                                              platform::PlatformBridge& platform,
                                                                              const core::Environment& environment);
CommandTask<core::Result<platform::DesktopEntryStatus>> uninstall_desktop_entry(CommandContext& context,
                                                                                platform::PlatformBridge& platform);

}  // namespace tervane::desktop
