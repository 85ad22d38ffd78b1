#pragma once
// The kernel's table of mounts as /proc/self/mountinfo gives it, one entry a line: the one reader
// of that text, for the Trash, the folder watcher and the drive list.

#include <string>
#include <string_view>
#include <vector>

namespace tervane::core {

inline constexpr const char* kMountTableFile = "/proc/self/mountinfo";

struct MountTableEntry {
    unsigned major = 0;
    unsigned minor = 0;
    std::string root;         // the folder of the file system mounted here ("/" for the whole of it)
    std::string mount_point;  // unescaped
    std::string fs_type;
    std::string source;
    bool read_only = false;

    bool operator==(const MountTableEntry&) const = default;
};

// Lines that do not have the table's shape are skipped; the kernel's octal escapes (\040 for a
// space, …) are decoded.
std::vector<MountTableEntry> parse_mount_table(std::string_view text);

// This process's table; empty when it cannot be read.
std::vector<MountTableEntry> read_mount_table();

}  // namespace tervane::core
