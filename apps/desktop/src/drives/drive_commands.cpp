/*
 * Each coroutine here hands one platform call to context.blocking, suspends, and continues with
 * that call's result. Strings are taken by value, so they live in the coroutine frame and the
 * lambdas can capture them by reference across the suspension. The context, the platform and the
 * other reference parameters are not copied and must outlive the command. Most commands pass a
 * failure on to their caller, while the drive, mount and tool listings turn it into an empty list.
 */
#include "drives/drive_commands.hpp"

#include <filesystem>
#include <string_view>

#include "network/cloud_preferences.hpp"
#include "tervane/core/unicode_text.hpp"

namespace tervane::desktop {
namespace {

constexpr std::string_view kDriveIdRequired = "A drive id is required.";
constexpr std::string_view kVolumeIdRequired = "A volume id is required.";
constexpr std::string_view kImageRequired = "Choose an ISO or VHD image.";

// True for an empty text and for one that trimming leaves empty, such as three spaces.
bool blank(std::string_view text) { return core::trim_blanks(text).empty(); }

// Returns the bare error rather than a Result, so the same helper serves commands with different
// value types: co_return converts it to each one's own Result.
core::Unexpected<core::TervaneError> invalid(std::string_view message) {
    return core::fail(core::ErrorCode::InvalidInput, message);
}

}  // namespace

CommandTask<core::Result<std::vector<platform::DriveInfo>>> list_drives(CommandContext& context,
                                                                        platform::PlatformBridge& platform) {
    auto drives = co_await context.blocking("Drive list", [&] { return platform.list_drives(); });
    // The error of a step that did not complete is dropped here, so the command itself always
    // succeeds and an empty list may also stand for a failure.
    co_return drives ? std::move(*drives) : std::vector<platform::DriveInfo>();
}

CommandTask<core::Result<platform::DriveInfo>> get_drive_info(CommandContext& context,
                                                              platform::PlatformBridge& platform, std::string id) {
    // Blankness is only tested, the id is not trimmed: " sda1 " passes and reaches the platform
    // with its spaces.
    if (blank(id)) co_return invalid(kDriveIdRequired);
    co_return co_await context.blocking("Drive info", [&] { return platform.get_drive_info(id); });
}

CommandTask<core::Result<ComputerOverview>> get_computer_overview(CommandContext& context,
                                                                  platform::PlatformBridge& platform,
                                                                  const core::Environment& environment,
                                                                  const NetworkCloudStore& cloud) {
    // The cloud roots are read inside the step too, so the whole overview is built in one blocking
    // job and nothing of it runs on the worker that started the command.
    co_return co_await context.blocking("Computer overview", [&] {
        return build_computer_overview(platform, environment, current_cloud_roots(cloud, platform));
    });
}

CommandTask<core::Result<std::vector<platform::MountInfo>>> list_mounts(CommandContext& context,
                                                                        platform::PlatformBridge& platform) {
    // Handled as in list_drives: a failed step answers with no mounts.
    auto mounts = co_await context.blocking("Mount list", [&] { return platform.list_mounts(); });
    co_return mounts ? std::move(*mounts) : std::vector<platform::MountInfo>();
}

CommandTask<core::Result<void>> mount_volume(CommandContext& context, platform::PlatformBridge& platform,
                                             std::string id) {
    auto mounted = co_await context.blocking("Mount", [&] { return platform.mount_volume(id); });
    // Only success or failure is passed on. The command answers without a value, so the error is
    // moved into a Result<void> by hand instead of returning the step's own result.
    if (!mounted) co_return core::fail(mounted.error());
    co_return core::Result<void>();
}

CommandTask<core::Result<void>> unmount_volume(CommandContext& context, platform::PlatformBridge& platform,
                                               std::string id) {
    // The id goes to the platform unchecked, unlike in unmount_drive, so a blank one is answered
    // by the platform and not by this command.
    co_return co_await context.blocking("Unmount", [&] { return platform.unmount_volume(id); });
}

CommandTask<core::Result<void>> eject_volume(CommandContext& context, platform::PlatformBridge& platform,
                                             std::string id) {
    co_return co_await context.blocking("Eject", [&] { return platform.eject_volume(id); });
}

CommandTask<core::Result<void>> eject_drive(CommandContext& context, platform::PlatformBridge& platform,
                                            std::string id) {
    // Returning before the first co_await means no blocking job is posted for a blank id, so this
    // refusal does not depend on room in the pool.
    if (blank(id)) co_return invalid(kVolumeIdRequired);
    co_return co_await context.blocking("Eject", [&] { return platform.eject_drive(id); });
}

CommandTask<core::Result<void>> unmount_drive(CommandContext& context, platform::PlatformBridge& platform,
                                              std::string id) {
    if (blank(id)) co_return invalid(kVolumeIdRequired);
    co_return co_await context.blocking("Unmount", [&] { return platform.unmount_drive(id); });
}

CommandTask<core::Result<void>> mount_drive(CommandContext& context, platform::PlatformBridge& platform,
                                            std::string id) {
    if (blank(id)) co_return invalid(kVolumeIdRequired);
    co_return co_await context.blocking("Mount", [&] { return platform.mount_drive(id); });
}

CommandTask<core::Result<void>> mount_disk_image(CommandContext& context, platform::PlatformBridge& platform,
                                                 std::string path) {
    if (blank(path)) co_return invalid(kImageRequired);
    // The path is a local of the coroutine, so it stays alive in the frame while the lambda uses
    // it by reference. For " /tmp/a.iso " the platform receives "/tmp/a.iso".
    const std::filesystem::path image(std::string(core::trim_blanks(path)));
    co_return co_await context.blocking("Mount image", [&] { return platform.mount_disk_image(image); });
}

CommandTask<core::Result<std::vector<platform::DriveTool>>> get_drive_tools(CommandContext& context,
                                                                            platform::PlatformBridge& platform,
                                                                            std::string id) {
    // A failed step gives no tools instead of an error, so the caller needs no separate failure
    // path for this list.
    auto tools = co_await context.blocking("Drive tools", [&] { return platform.get_drive_tools(id); });
    co_return tools ? std::move(*tools) : std::vector<platform::DriveTool>();
}

CommandTask<core::Result<void>> run_drive_tool(CommandContext& context, const WindowRecord& /*window*/,
                                               platform::PlatformBridge& platform, std::string id, std::string tool) {
    // Neither text is checked here, and the calling window plays no part in the call; a failure
    // reaches the caller.
    co_return co_await context.blocking("Drive tool", [&] { return platform.run_drive_tool(id, tool); });
}

CommandTask<core::Result<std::vector<platform::PortableDevice>>> list_portable_devices(
    CommandContext& context, platform::PlatformBridge& platform) {
    // Unlike the drive and mount listings, this one passes a failure on instead of answering with
    // an empty list.
    co_return co_await context.blocking("Portable devices", [&] { return platform.list_portable_devices(); });
}

// A plain function, not a coroutine: it calls the platform on the thread it is called from and
// makes that thread wait, so it has to be run where waiting is allowed.
core::Result<void> open_portable_device(platform::PlatformBridge& platform, const std::string& path) {
    return platform.open_portable_device(path);
}

}  // namespace tervane::desktop
