#pragma once
// The commands of drives, volumes and disc images: each checks what it can without the system,
// then runs the platform's operation on the blocking pool.

#include <string>
#include <vector>

#include "dispatch/command_context.hpp"
#include "dispatch/command_task.hpp"
#include "dispatch/window_record.hpp"
#include "drives/computer_overview.hpp"
#include "network/network_cloud_store.hpp"
#include "tervane/core/environment.hpp"
#include "tervane/core/error.hpp"
#include "tervane/platform/platform_bridge.hpp"

namespace tervane::desktop {

// The listings answer an empty list when their work does not complete.
CommandTask<core::Result<std::vector<platform::DriveInfo>>> list_drives(CommandContext& context,
                                                                        platform::PlatformBridge& platform);
CommandTask<core::Result<platform::DriveInfo>> get_drive_info(CommandContext& context,
                                                              platform::PlatformBridge& platform, std::string id);
CommandTask<core::Result<ComputerOverview>> get_computer_overview(CommandContext& context,
                                                                  platform::PlatformBridge& platform,
                                                                  const core::Environment& environment,
                                                                  const NetworkCloudStore& cloud);

CommandTask<core::Result<std::vector<platform::MountInfo>>> list_mounts(CommandContext& context,
                                                                        platform::PlatformBridge& platform);
CommandTask<core::Result<void>> mount_volume(CommandContext& context, platform::PlatformBridge& platform,
                                             std::string id);
CommandTask<core::Result<void>> unmount_volume(CommandContext& context, platform::PlatformBridge& platform,
                                               std::string id);
CommandTask<core::Result<void>> eject_volume(CommandContext& context, platform::PlatformBridge& platform,
                                             std::string id);

// A blank id is refused before any work starts.
CommandTask<core::Result<void>> eject_drive(CommandContext& context, platform::PlatformBridge& platform,
                                            std::string id);
CommandTask<core::Result<void>> unmount_drive(CommandContext& context, platform::PlatformBridge& platform,
                                              std::string id);
CommandTask<core::Result<void>> mount_drive(CommandContext& context, platform::PlatformBridge& platform,
                                            std::string id);
// The path is trimmed; a blank one is refused before any work starts.
CommandTask<core::Result<void>> mount_disk_image(CommandContext& context, platform::PlatformBridge& platform,
                                                 std::string path);

// No tools for an unknown drive, on a platform without them, or when the work does not complete.
CommandTask<core::Result<std::vector<platform::DriveTool>>> get_drive_tools(CommandContext& context,
                                                                            platform::PlatformBridge& platform,
                                                                            std::string id);
// Called from a window; the desktop's tools open windows of their own.
CommandTask<core::Result<void>> run_drive_tool(CommandContext& context, const WindowRecord& window,
                                               platform::PlatformBridge& platform, std::string id, std::string tool);

// The devices the platform reaches by protocol, handed to the system file manager.
CommandTask<core::Result<std::vector<platform::PortableDevice>>> list_portable_devices(
    CommandContext& context, platform::PlatformBridge& platform);
core::Result<void> open_portable_device(platform::PlatformBridge& platform, const std::string& path);

}  // namespace tervane::desktop
