#pragma once
// One comment put on many items at once, or cleared from them.

#include <cstdint>
#include <string>
#include <vector>

#include "content/content_store.hpp"

namespace tervane::desktop {

class SettingsStore;

// The comment trimmed; an empty one clears. Each item ends with at most the row of its current
// identity; a row of its identity older than the file (an earlier file's on a reused inode) is
// not its own and stays. With portable sync on, each item's comments stream is written
// afterwards. Answers the number of paths, repeats counted.
core::Result<std::uint64_t> set_comments(ContentStore& store, const SettingsStore& settings,
                                         const std::vector<std::string>& paths, const std::string& comments);

}  // namespace tervane::desktop
