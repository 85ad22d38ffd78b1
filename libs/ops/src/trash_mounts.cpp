/*
 * Answers from the mount table which mount holds a path and whether that mount can have a Trash.
 * The lookups work on parsed entries, so they never read the table themselves.
 */
#include "tervane/ops/trash_mounts.hpp"

#include <array>

#include "tervane/core/atomic_file.hpp"
#include "tervane/core/mount_table.hpp"
#include "tervane/ops/path_safety.hpp"

namespace tervane::ops {
namespace {

constexpr std::string_view kDevicePrefix = "/dev/";
constexpr std::array<std::string_view, 2> kRamFileSystems = {"tmpfs", "ramfs"};
}  // namespace

std::vector<MountEntry> parse_mount_table(std::string_view mountinfo) {
    std::vector<MountEntry> mounts;
    for (core::MountTableEntry& entry : core::parse_mount_table(mountinfo))
        mounts.push_back({std::move(entry.mount_point), std::move(entry.fs_type), std::move(entry.source)});
    return mounts;
}

// Accepts a mount whose source lies under /dev/ or whose type is a RAM file system; others, such
// as network shares, are turned down.
bool can_hold_trash(const MountEntry& mount) {
    if (mount.source.starts_with(kDevicePrefix)) return true;
    for (std::string_view ram : kRamFileSystems)
        if (mount.fs_type == ram) return true;
    return false;
}

std::optional<MountEntry> mount_holding(std::span<const MountEntry> mounts, std::string_view path) {
    std::optional<MountEntry> best;
    for (const MountEntry& mount : mounts) {
        if (!key_path_within(path, mount.mount_point, PathDialect::posix)) continue;
        // The longest mount point is the innermost: for /mnt/usb/a, /mnt/usb beats /mnt. On a tie
        // the later entry wins, as it covers the earlier mount.
        if (!best || mount.mount_point.size() >= best->mount_point.size()) best = mount;
    }
    return best;
}

std::string read_process_mount_table() { return core::read_regular_file(core::kMountTableFile).value_or(""); }

}  // namespace tervane::ops
