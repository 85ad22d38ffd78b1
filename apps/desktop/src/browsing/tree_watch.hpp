#pragma once
// The change notifier over whole trees on Linux: inotify with one watch per folder. A folder made
// or moved in below a watched one gets its watches at once and is reported itself, since a tree
// moved in sends no events for what it holds. An overflowed queue and running out of watches
// are errors: the caller then has to read everything again.

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "browsing/change_source.hpp"
#include "tervane/core/error.hpp"

namespace tervane::desktop {

struct TreeWatch {
    std::unique_ptr<ChangeSource> source;
    std::vector<std::pair<std::string, core::TervaneError>> refused;
    std::size_t watched_roots = 0;
};

// INTERNAL "Unable to create the filesystem watcher." when no notifier can be made. The roots
// that could not be watched are listed with their errors; none watched is still a source.
core::Result<TreeWatch> watch_trees_with_inotify(const std::vector<std::string>& roots);

// Trees on a file system whose changes by others inotify never sees: every `interval` each known
// folder's modification time is read, and only a folder whose time moved is listed again; its
// new and vanished entries are reported (a new folder is taken in whole and reported itself).
// Changes to a file's content alone are not seen.
std::unique_ptr<ChangeSource> poll_trees(const std::vector<std::string>& roots, std::chrono::milliseconds interval);

// Remote file systems and FUSE mounts polled, the others watched with inotify: the host's.
core::Result<TreeWatch> watch_trees_on_host(const std::vector<std::string>& roots);

}  // namespace tervane::desktop
