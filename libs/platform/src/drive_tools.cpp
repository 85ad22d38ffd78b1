/*
 * Decides which drive tools can be used for a drive and builds the commands that start them,
 * without starting anything itself. On Linux, linux_drive_tools gives the list with reasons,
 * pick_drive_tool checks a chosen id against such a list, and disk_utility_launch makes the
 * command line. windows_drive_tool_command is the Windows counterpart and works from a drive
 * letter.
 */
#include "tervane/platform/drive_tools.hpp"

#include <algorithm>

#include "tervane/core/json_record_codec.hpp"
#include "tervane/core/unicode_text.hpp"

namespace tervane::core::json {
template struct Codec<platform::DriveTool>;
}  // namespace tervane::core::json

namespace tervane::platform {
namespace {

using core::ErrorCode;

constexpr std::string_view kNoDiskUtility = "The Disks utility (gnome-disks) is not installed.";
constexpr std::string_view kNoBlockDevice = "This volume has no block device.";
constexpr std::string_view kNoPropertiesService =
    "No file manager offers a Properties dialog on this desktop (org.freedesktop.FileManager1).";

// An empty reason is what makes a tool available, so the flag and the text can't disagree.
DriveTool tool(std::string_view id, std::string_view label, std::string_view description, bool destructive,
               std::string_view reason) {
    return {.id = std::string(id),
            .label = std::string(label),
            .description = std::string(description),
            .destructive = destructive,
            .available = reason.empty(),
            .unavailable_reason = std::string(reason)};
}

// Network shares and GVfs mounts have a source such as "//nas/docs" or a folder name as their
// device, and the disk utility couldn't open those.
bool has_block_device(const DriveInfo& drive) { return drive.device.starts_with("/dev/"); }

// The disk utility's reason, after the drive's own.
std::string_view disk_utility_reason(std::string_view drive_reason, const DriveInfo& drive,
                                     const DriveToolSupport& support) {
    // The order decides which reason the user reads: a network drive is told that it is a network
    // drive, not that it lacks a block device or that the utility isn't installed.
    if (!drive_reason.empty()) return drive_reason;
    if (!has_block_device(drive)) return kNoBlockDevice;
    return support.disk_utility ? std::string_view() : kNoDiskUtility;
}

}  // namespace

std::vector<DriveTool> linux_drive_tools(const DriveInfo& drive, const DriveToolSupport& support) {
    const bool local = !drive.network && !drive.optical;
    const std::string_view format_reason = drive.network   ? "Network drives cannot be formatted by Windows."
                                           : drive.optical ? "Optical media is read-only."
                                                           : "";
    // Sharing depends on the properties service and not on the disk utility, so it can be
    // available when formatting isn't.
    const std::string_view share_reason = drive.optical                 ? "Optical media cannot be shared."
                                          : !support.properties_service ? kNoPropertiesService
                                                                        : "";
    // All six tools are returned for each drive; those that can't be used stay in the list with
    // their reason. The three Windows tools have a fixed reason here.
    return {
        tool("format", "Format…",
             "Opens the Format dialog of the Disks utility with its own confirmation. Tervane never formats a volume "
             "directly.",
             true, disk_utility_reason(format_reason, drive, support)),
        tool("optimize", "Optimize / TRIM…", "Windows' Optimize Drives window (defrag/TRIM).", false,
             "Optimize Drives is not available on this platform."),
        tool("bitlocker", "BitLocker…", "Windows' BitLocker Drive Encryption control panel.", false,
             "BitLocker is not available on this platform."),
        tool("share", "Share / Sharing properties…", "Opens the file manager's Properties dialog of the drive.", false,
             share_reason),
        tool("defender", "Scan with Microsoft Defender…", "Windows' Microsoft Defender scanner.", false,
             "Microsoft Defender is not available on this platform."),
        tool("checkdisk", "Check disk…",
             "Opens the Disks utility on this volume, where its file system can be checked.", false,
             disk_utility_reason(local ? "" : "Check disk is only available for local volumes.", drive, support)),
    };
}

// Doesn't check availability, so pick_drive_tool should have accepted the tool first; that also
// ensures that the device is a node under /dev/. Tools that don't use the disk utility give an
// empty result.
std::optional<ProgramLaunch> disk_utility_launch(std::string_view tool_id, const std::filesystem::path& disk_utility,
                                                 const DriveInfo& drive) {
    if (tool_id == "format")
        return ProgramLaunch{.program = disk_utility,
                             .arguments = {"--block-device", drive.device, "--format-device"},
                             .working_directory = std::nullopt};
    if (tool_id == "checkdisk")
        return ProgramLaunch{
            .program = disk_utility, .arguments = {"--block-device", drive.device}, .working_directory = std::nullopt};
    return std::nullopt;
}

// An unknown id is invalid input, while a known tool that can't be used is reported as
// unsupported, with its own reason as the message.
core::Result<DriveTool> pick_drive_tool(const std::vector<DriveTool>& tools, std::string_view tool_id,
                                        const DriveInfo& drive) {
    const auto found = std::ranges::find(tools, tool_id, &DriveTool::id);
    if (found == tools.end()) return core::fail(ErrorCode::InvalidInput, "Unknown drive tool.");
    if (!found->available) {
        auto error = core::new_tervane_error(ErrorCode::ProviderUnsupported, found->unavailable_reason.empty()
                                                                                 ? "This drive tool is not available."
                                                                                 : found->unavailable_reason);
        // An unmounted drive has no mount point, so its id names the place instead.
        error.location = drive.mount_point.empty() ? drive.id : drive.mount_point;
        return core::fail(std::move(error));
    }
    return *found;
}

// The drive letter is checked before the tool id, so even an unknown tool fails here on a path
// without a letter. A network path such as \\nas\docs is refused because it begins with a
// backslash.
core::Result<std::optional<WindowsToolCommand>> windows_drive_tool_command(std::string_view tool_id,
                                                                           std::string_view mount_point,
                                                                           std::string_view defender_scanner) {
    if (mount_point.size() < 2 || !core::is_ascii_letter(mount_point[0]) || mount_point[1] != ':')
        return core::fail(ErrorCode::InvalidInput, "The drive has no drive letter.");
    // Both "d:" and "d:\" become "D:", the form passed to chkdsk. The cast is needed because
    // toupper is undefined for negative char values.
    const std::string spec = {static_cast<char>(std::toupper(static_cast<unsigned char>(mount_point[0]))), ':'};
    if (tool_id == "optimize") return WindowsToolCommand{"dfrgui.exe", {}};
    if (tool_id == "bitlocker")
        return WindowsToolCommand{"control.exe", {"/name", "Microsoft.BitLockerDriveEncryption"}};
    if (tool_id == "checkdisk")
        return WindowsToolCommand{"cmd.exe", {"/C", "start", "", "cmd.exe", "/K", "chkdsk.exe", spec}};
    if (tool_id == "defender")
        return WindowsToolCommand{std::string(defender_scanner),
                                  {"-Scan", "-ScanType", "3", "-File", std::string(mount_point)}};
    // Success with an empty optional means that the tool has no command here, as for "format" and
    // "share"; callers must tell this apart from an error.
    return std::optional<WindowsToolCommand>();
}

}  // namespace tervane::platform
