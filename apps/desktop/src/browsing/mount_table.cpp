/*
 * Reads the process's mount table and answers which mount holds a path and whether a file system
 * type is remote. The parsing itself is done by the core library; this code filters the result and
 * searches it.
 */
#include "browsing/mount_table.hpp"

#include <algorithm>
#include <array>

#include "tervane/core/atomic_file.hpp"
#include "tervane/core/mount_table.hpp"
#include "tervane/core/path_rules.hpp"

namespace tervane::desktop {
namespace {

constexpr std::array<std::string_view, 14> kRemoteTypes = {
    "nfs", "nfs4", "cifs",      "smb3",       "smbfs",       "ncpfs",           "9p",
    "afs", "ceph", "glusterfs", "fuse.sshfs", "fuse.rclone", "fuse.gvfsd-fuse", "davfs",
};

}  // namespace

std::vector<MountEntry> parse_mountinfo(std::string_view text) {
    std::vector<MountEntry> mounts;
    // Keeps only mount points that are absolute paths.
    for (core::MountTableEntry& entry : core::parse_mount_table(text))
        if (entry.mount_point.starts_with('/'))
            mounts.push_back({.mount_point = std::move(entry.mount_point), .fs_type = std::move(entry.fs_type)});
    return mounts;
}

std::vector<MountEntry> read_mount_table() {
    auto text = core::read_regular_file(core::kMountTableFile);
    if (!text) return {};
    return parse_mountinfo(*text);
}

// The result points into the given span, so the mounts must outlive its use.
const MountEntry* mount_holding(std::span<const MountEntry> mounts, std::string_view path) {
    const MountEntry* best = nullptr;
    for (const auto& mount : mounts) {
        if (!core::path_is_within(path, mount.mount_point, core::PathDialect::posix)) continue;
        // All candidates hold the path, so the longest is the deepest: for "/mnt/nas/a",
        // "/mnt/nas" beats "/". The >= lets a later mount on the same point win.
        if (best == nullptr || mount.mount_point.size() >= best->mount_point.size()) best = &mount;
    }
    return best;
}

// An exact, case-sensitive match; an unlisted type counts as local.
bool is_remote_file_system(std::string_view fs_type) {
    return std::find(kRemoteTypes.begin(), kRemoteTypes.end(), fs_type) != kRemoteTypes.end();
}

}  // namespace tervane::desktop
