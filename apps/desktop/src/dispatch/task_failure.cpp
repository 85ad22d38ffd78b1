#include "dispatch/task_failure.hpp"

#include <algorithm>
#include <array>

#include <fmt/format.h>

namespace tervane::desktop {

namespace {

constexpr std::array<std::string_view, 16> kCommandsKeepingDetail = {
    "open_system_file_manager", "get_cloud_actions", "get_cloud_file_status", "add_custom_cloud_root",
    "remove_custom_cloud_root", "hide_cloud_root",   "get_cloud_roots",       "connect_network",
    "disconnect_network",       "mount_disk_image",  "run_drive_tool",        "eject_drive",
    "unmount_drive",            "mount_drive",       "get_drive_info",        "get_computer_overview",
};

}  // namespace

core::TervaneError task_failed_error(std::string_view label, std::string_view failure) {
    return core::with_code(blocking_task_failed_error(label), failure);
}

core::TervaneError blocking_task_failed_error(std::string_view label) {
    return core::new_tervane_error(core::ErrorCode::Internal, fmt::format("{} task failed.", label));
}

bool keeps_task_failure_detail(std::string_view command) {
    return std::ranges::find(kCommandsKeepingDetail, command) != kCommandsKeepingDetail.end();
}

}  // namespace tervane::desktop
