#pragma once
// A first scan's tree read ahead of the scan on threads of its own, each folder's names handed to
// the pending names as it is read: the scan itself is bound by the details and the rows it
// writes, the walk only by the listing, so names become searchable at the speed of a walk.

#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "pending_names.hpp"
#include "scan_folder.hpp"

namespace tervane::search::detail {

inline constexpr std::size_t kNameWalkThreads = 4;
inline constexpr std::string_view kNameWalkThreadName = "tervane-names";

class NameWalk {
public:
    // Starts at `root` at once; with no thread started nothing is read.
    NameWalk(PendingNames& pending, std::string location_key, std::string root, const EntryRules& rules,
             std::size_t threads = kNameWalkThreads);
    // Stops the walk where it is; a folder being read is finished first.
    ~NameWalk();
    NameWalk(const NameWalk&) = delete;
    NameWalk& operator=(const NameWalk&) = delete;

private:
    struct Folder {
        std::string path;
        std::size_t depth = 0;
    };

    void walk();
    // The folder's names, published, and its subfolders to read.
    std::vector<Folder> read(const Folder& folder);

    PendingNames& pending_;
    std::string location_key_;
    std::string root_;
    const EntryRules& rules_;
    std::mutex mutex_;  // guards what follows
    std::condition_variable changed_;
    std::vector<Folder> stack_;
    std::set<FolderIdentity> read_;
    std::size_t reading_ = 0;
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

}  // namespace tervane::search::detail
