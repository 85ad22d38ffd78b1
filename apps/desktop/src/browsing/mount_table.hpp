#pragma once
// The mounts of this process (/proc/self/mountinfo): which mount holds a path, and whether its
// file system is one whose changes the change notifier cannot see.

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tervane::desktop {

struct MountEntry {
    std::string mount_point;
    std::string fs_type;

    bool operator==(const MountEntry&) const = default;
};

// One entry per well-formed line, in the file's order; the octal escapes of the mount point
// (\040 for a space, …) are undone. Lines that do not parse are left out.
std::vector<MountEntry> parse_mountinfo(std::string_view text);

// The mounts of this process; empty when the table cannot be read.
std::vector<MountEntry> read_mount_table();

// The mount whose mount point holds the absolute path with the most components; of equal mount
// points the later one (it covers the earlier). Null when none holds it.
const MountEntry* mount_holding(std::span<const MountEntry> mounts, std::string_view path);

// File systems served by another machine (NFS, SMB, SSHFS, …): inotify sees only the changes
// made through this machine, so their folders are polled.
bool is_remote_file_system(std::string_view fs_type);

}  // namespace tervane::desktop
