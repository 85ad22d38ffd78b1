#pragma once
// The change notifier on Linux: one inotify watch on one folder, without its subfolders.

#include <cstdint>
#include <memory>
#include <string>

#include "browsing/change_source.hpp"
#include "tervane/core/error.hpp"

namespace tervane::desktop {

// What an inotify event says about the watched folder's entries. Reads and opens are not watched:
// the window reads the folder when it reloads, and reporting that would reload it again.
// A change to the folder itself (deleted, moved, unmounted) is an overflow.
DirectoryChangeKind kind_of_inotify_mask(std::uint32_t mask);

// INTERNAL "Unable to create the filesystem watcher." when no notifier can be made; a folder that
// cannot be watched is the I/O error's record located at the folder.
core::Result<std::unique_ptr<ChangeSource>> watch_folder_with_inotify(const std::string& folder);

}  // namespace tervane::desktop
