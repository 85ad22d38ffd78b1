/*
 * Ties the command names of the drives subsystem to their handlers and offers the table through
 * kDrivesSubsystem. The handlers that return a CommandTask are registered as async, because they
 * suspend during their blocking work. open_portable_device returns its result directly and is
 * registered as blocking.
 */
#include "drives/drives_subsystem.hpp"

#include "dispatch/command_adapter.hpp"
#include "drives/drive_commands.hpp"
#include "drives/windows_libraries.hpp"
#include "network/network_injected.hpp"

namespace tervane::desktop {
namespace {

std::span<const CommandEntry> drives_command_rows() {
    // Static, because the returned span only points at the rows: they are built once, on the first
    // call, and last until the process ends. The names given to adapt follow the order of the
    // handler's text parameters, as "id", "tool" do for run_drive_tool. Where a row ends with a
    // text, it is the same label its handler passes to context.blocking.
    static const CommandEntry rows[] = {
        {"list_drives", CommandKind::async, adapt(list_drives)},
        {"get_drive_info", CommandKind::async, adapt(get_drive_info, "id"), nullptr, "Drive info"},
        {"get_computer_overview", CommandKind::async, adapt(get_computer_overview), nullptr, "Computer overview"},
        // Volumes by block device
        {"list_mounts", CommandKind::async, adapt(list_mounts)},
        {"mount_volume", CommandKind::async, adapt(mount_volume, "id")},
        {"unmount_volume", CommandKind::async, adapt(unmount_volume, "id")},
        {"eject_volume", CommandKind::async, adapt(eject_volume, "id")},
        // Drive actions and disc images
        {"eject_drive", CommandKind::async, adapt(eject_drive, "id"), nullptr, "Eject"},
        {"unmount_drive", CommandKind::async, adapt(unmount_drive, "id"), nullptr, "Unmount"},
        {"mount_drive", CommandKind::async, adapt(mount_drive, "id"), nullptr, "Mount"},
        {"mount_disk_image", CommandKind::async, adapt(mount_disk_image, "path"), nullptr, "Mount image"},
        // Portable devices and the user's Windows Libraries
        {"list_portable_devices", CommandKind::async, adapt(list_portable_devices), nullptr, "Portable devices"},
        {"open_portable_device", CommandKind::blocking, adapt(open_portable_device, "path")},
        {"list_libraries", CommandKind::blocking, adapt(list_libraries)},
        // The desktop's own tools for a drive
        {"get_drive_tools", CommandKind::async, adapt(get_drive_tools, "id")},
        {"run_drive_tool", CommandKind::async, adapt(run_drive_tool, "id", "tool"), nullptr, "Drive tool"},
    };
    return rows;
}

}  // namespace

// Holds the function, not its rows, so defining this constant does not build the table.
const Subsystem kDrivesSubsystem{"drives", drives_command_rows, nullptr};

}  // namespace tervane::desktop
