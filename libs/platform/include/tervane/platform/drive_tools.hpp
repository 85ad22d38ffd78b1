#pragma once
// The tools a drive's properties offer. The program never changes a volume itself: each tool
// hands the drive to the desktop's own program, which asks its own questions. The six entries,
// their order and the network/optical rules are the same everywhere; what a platform can start
// decides the rest.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tervane/core/error.hpp"
#include "tervane/core/json_codec.hpp"
#include "tervane/platform/drive_records.hpp"
#include "tervane/platform/launch_records.hpp"

namespace tervane::platform {

struct DriveTool {
    std::string id;
    std::string label;
    std::string description;
    bool destructive = false;
    bool available = false;
    std::string unavailable_reason;  // left out when empty
    bool operator==(const DriveTool&) const = default;
};

// What this desktop can start for a drive: the disk utility (found in a system folder) and
// whether another file manager serves the Properties dialog on the session bus.
struct DriveToolSupport {
    std::optional<std::filesystem::path> disk_utility;
    bool properties_service = false;
};

// The system folders programs are taken from: an earlier PATH entry never stands in for them.
inline constexpr std::string_view kSystemProgramFolders = "/usr/bin:/bin:/usr/sbin:/sbin";

// The six tools of a drive in their order, each with its reason when it cannot run here.
std::vector<DriveTool> linux_drive_tools(const DriveInfo& drive, const DriveToolSupport& support);

// The disk utility started on the drive's block device for "format" or "checkdisk"; none for
// another tool.
std::optional<ProgramLaunch> disk_utility_launch(std::string_view tool, const std::filesystem::path& disk_utility,
                                                 const DriveInfo& drive);

// The tool of the list with exactly this id (case and blanks count), or the refusal in order:
// unknown (INVALID_INPUT "Unknown drive tool."), then not available (PROVIDER_UNSUPPORTED with
// its reason, at the mount point, or the drive's id when it is not mounted).
core::Result<DriveTool> pick_drive_tool(const std::vector<DriveTool>& tools, std::string_view tool_id,
                                        const DriveInfo& drive);

// Windows: the program and arguments of a tool started as a process ("optimize", "bitlocker",
// "checkdisk", "defender") for a mount point with a drive letter; INVALID_INPUT "The drive has no
// drive letter." without one, none for a tool Windows opens through the shell.
struct WindowsToolCommand {
    std::string program;
    std::vector<std::string> arguments;
    bool operator==(const WindowsToolCommand&) const = default;
};
core::Result<std::optional<WindowsToolCommand>> windows_drive_tool_command(std::string_view tool,
                                                                           std::string_view mount_point,
                                                                           std::string_view defender_scanner);

}  // namespace tervane::platform

namespace tervane::core::json {

template <>
struct Fields<platform::DriveTool> {
    using T = platform::DriveTool;
    static constexpr std::string_view name = "DriveTool";
    static constexpr auto list = std::tuple{
        field("id", &T::id),
        field("label", &T::label),
        field("description", &T::description),
        field("destructive", &T::destructive),
        field("available", &T::available),
        field("unavailableReason", &T::unavailable_reason, omit_empty),
    };
};

extern template struct Codec<platform::DriveTool>;

}  // namespace tervane::core::json
