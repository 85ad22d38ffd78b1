#pragma once
// The sizes Get Info shows for a folder: the files of its whole tree, walked without following
// links, and bounded so that one call on a huge tree still answers.

#include <cstdint>
#include <filesystem>

#include "tervane/ops/file_system.hpp"

namespace tervane::desktop {

// The walk ends, with the totals reached, once it has counted this many entries.
inline constexpr std::uint64_t kFolderWalkEntryLimit = 50000;
// Sizes on disk are estimated in units of this many bytes.
inline constexpr std::uint64_t kAllocationUnit = 4096;

struct FolderTotals {
    std::uint64_t size = 0;          // saturates instead of wrapping
    std::uint64_t size_on_disk = 0;  // each file's length rounded up to the unit; saturates

    bool operator==(const FolderTotals&) const = default;
};

// The length rounded up to the next allocation unit (0 stays 0), saturating.
std::uint64_t size_on_disk_of(std::uint64_t length);

// Depth-first over its own stack. A folder that cannot be listed, and an entry that cannot be
// read, are left out; links are neither counted nor entered.
FolderTotals folder_totals(ops::FileSystem& file_system, const std::filesystem::path& folder);

}  // namespace tervane::desktop
