#include "dispatch/task_failure.hpp"

#include <algorithm>
#include <array>

#include <fmt/format.h>

namespace tervane::desktop {

namespace {

struct DetailedTaskFailure {
    std::string_view command;
    std::string_view label;
};

// These commands keep the runtime's text, and their labels are fixed: the interface shows
// "<label> task failed." whichever handler raised it.
constexpr std::array<DetailedTaskFailure, 16> kDetailedTaskFailures = {{
    {"open_system_file_manager", "System file manager"},
    {"get_cloud_actions", "Cloud actions"},
    {"get_cloud_file_status", "Cloud file status"},
    {"add_custom_cloud_root", "Cloud folder"},
    {"remove_custom_cloud_root", "Cloud folder"},
    {"hide_cloud_root", "Cloud root preference"},
    {"get_cloud_roots", "Cloud roots"},
    {"connect_network", "Network connection"},
    {"disconnect_network", "Disconnect network"},
    {"mount_disk_image", "Mount image"},
    {"run_drive_tool", "Drive tool"},
    {"eject_drive", "Eject"},
    {"unmount_drive", "Unmount"},
    {"mount_drive", "Mount"},
    {"get_drive_info", "Drive info"},
    {"get_computer_overview", "Computer overview"},
}};

}  // namespace

core::TervaneError task_failed_error(std::string_view label, std::string_view failure) {
    return core::with_code(blocking_task_failed_error(label), failure);
}

core::TervaneError blocking_task_failed_error(std::string_view label) {
    return core::new_tervane_error(core::ErrorCode::Internal, fmt::format("{} task failed.", label));
}

std::optional<std::string_view> detailed_task_failure_label(std::string_view command) {
    const auto found = std::ranges::find(kDetailedTaskFailures, command, &DetailedTaskFailure::command);
    if (found == kDetailedTaskFailures.end()) return std::nullopt;
    return found->label;
}

}  // namespace tervane::desktop
