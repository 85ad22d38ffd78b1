#pragma once
// One level of a folder as the polling watcher compares it between two looks.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace tervane::desktop {

struct SnapshotEntry {
    std::uint64_t size = 0;
    std::optional<std::int64_t> modified_ms;  // absent before the epoch
    bool is_dir = false;                      // a link to a folder is not a folder

    bool operator==(const SnapshotEntry&) const = default;
};

// Names (invalid UTF-8 replaced) in byte order.
using FolderSnapshot = std::map<std::string, SnapshotEntry>;

// The folder's entries without "." and ".."; absent when the folder cannot be listed. An entry
// that cannot be looked up is left out.
std::optional<FolderSnapshot> snapshot_folder(const std::string& folder);

// The full paths of the names that are new or differ in `now`, then of the names gone from
// `last`, sorted byte-wise.
std::vector<std::string> changed_paths(const std::string& folder, const FolderSnapshot& last,
                                       const FolderSnapshot& now);

}  // namespace tervane::desktop
