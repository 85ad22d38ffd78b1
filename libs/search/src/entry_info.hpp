#pragma once
// One directory entry's own information, read by statx: the live walk and the root scan share it.

#include <sys/types.h>

#include <cstdint>
#include <optional>

#include "tervane/search/live_search.hpp"

namespace tervane::search {

struct EntryInfo {
    LiveFileInfo file;
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    bool is_link = false;
    bool is_regular = false;
};

// `name` relative to the folder `dir_fd` (AT_FDCWD for a whole path); `follow` lets a link answer
// for its target. Times before 1970 are absent; the birth time only where the file system keeps it.
std::optional<EntryInfo> read_entry_info(int dir_fd, const char* name, bool follow);

}  // namespace tervane::search
