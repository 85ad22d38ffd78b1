// The drive tools on Linux: the Disks utility for format and check disk, the file manager's
// Properties dialog for sharing. Windows' own tools have no counterpart here.

#include "linux_file_manager.hpp"
#include "tervane/core/process_runner.hpp"
#include "tervane/platform/linux_platform.hpp"

namespace tervane::platform {
namespace {

// Finds out which helper programs the desktop has and uses that to list a drive's tools or start
// one. Listing and running both look the drive up and probe again, so a tool that has gone since
// the list was shown is judged by the present state.
DriveToolSupport drive_tool_support() {
    DriveToolSupport support{.disk_utility = std::nullopt, .properties_service = other_file_manager_runs()};
    if (auto found = core::find_executable_in("gnome-disks", kSystemProgramFolders)) support.disk_utility = *found;
    return support;
}

}  // namespace

core::Result<std::vector<DriveTool>> LinuxPlatform::get_drive_tools(std::string_view drive_id) {
    const auto drive = get_drive_info(drive_id);
    // An unknown drive has no tools, which is not an error here; run_drive_tool does pass that
    // error on.
    if (!drive) return std::vector<DriveTool>();
    return linux_drive_tools(*drive, drive_tool_support());
}

core::Result<void> LinuxPlatform::run_drive_tool(std::string_view drive_id, std::string_view tool_id) {
    auto drive = get_drive_info(drive_id);
    if (!drive) return core::fail(std::move(drive).error());
    const DriveToolSupport support = drive_tool_support();
    auto tool = pick_drive_tool(linux_drive_tools(*drive, support), tool_id, *drive);
    if (!tool) return core::fail(std::move(tool).error());
    // Handled before the launch is built, because sharing needs the file manager and not the disk
    // utility.
    if (tool->id == "share") return open_native_properties(drive->mount_point, std::nullopt, WindowHandle{});
    const auto launch = support.disk_utility ? disk_utility_launch(tool->id, *support.disk_utility, *drive)
                                             : std::nullopt;
    if (!launch) return core::fail(core::ErrorCode::InvalidInput, "Unknown drive tool: " + tool->id);
    return launcher_->launch(*launch);
}

}  // namespace tervane::platform
