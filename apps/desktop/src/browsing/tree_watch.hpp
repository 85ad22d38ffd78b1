#pragma once
// The change notifier over whole trees on Linux: inotify with one watch per folder. A folder made
// or moved in below a watched one gets its watches at once and is reported itself, since a tree
// moved in sends no events for what it holds. An overflowed queue and running out of watches
// are errors: the caller then has to read everything again.

#include <memory>
#include <string>
#include <vector>

#include "browsing/change_source.hpp"
#include "tervane/core/error.hpp"

namespace tervane::desktop {

// INTERNAL "Unable to create the filesystem watcher." when no notifier can be made. The roots
// that could not be watched are listed with their errors; none watched is still a source.
struct TreeWatch {
    std::unique_ptr<ChangeSource> source;
    std::vector<std::pair<std::string, core::TervaneError>> refused;
    std::size_t watched_roots = 0;
};
core::Result<TreeWatch> watch_trees_with_inotify(const std::vector<std::string>& roots);

}  // namespace tervane::desktop
