#pragma once
// The mounts that may hold a Trash of their own, from the text of /proc/self/mountinfo.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tervane::ops {

struct MountEntry {
    std::string mount_point;  // unescaped
    std::string fs_type;
    std::string source;

    bool operator==(const MountEntry&) const = default;
};

// In table order; malformed lines are passed over.
std::vector<MountEntry> parse_mount_table(std::string_view mountinfo);

// Block-device and RAM-backed file systems; network, virtual and overlay mounts hold no Trash.
bool can_hold_trash(const MountEntry& mount);

// The mount that holds an absolute, resolved path: the deepest mount point above it, of two on
// one point the later (it hides the earlier).
std::optional<MountEntry> mount_holding(std::span<const MountEntry> mounts, std::string_view path);

// The text of /proc/self/mountinfo; empty when it cannot be read.
std::string read_process_mount_table();

}  // namespace tervane::ops
