#pragma once
// Folders read on a few threads ahead of a walk that still takes them one at a time, in its own
// order: a walk of a large tree is then not bound by one thread's file-system calls. What the
// walk gets for a folder is what read_folder gives; only how long it waits changes.

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "tervane/ops/file_system.hpp"

namespace tervane::ops {

inline constexpr std::size_t kPrefetchThreads = 4;
// Listings read and not yet taken, at most: a walk that stops early leaves little read for
// nothing, and a wide folder does not pull the whole tree into memory.
inline constexpr std::size_t kPrefetchAhead = 64;

class FolderPrefetch {
public:
    // Without any thread (none could start, or `threads` is 0) every folder is read by take.
    explicit FolderPrefetch(FileSystem& file_system, std::size_t threads = kPrefetchThreads);
    // Folders not read yet are dropped; a read under way ends first.
    ~FolderPrefetch();
    FolderPrefetch(const FolderPrefetch&) = delete;
    FolderPrefetch& operator=(const FolderPrefetch&) = delete;

    // The folders the walk takes next, the first one first; they go before those given earlier.
    void ahead(const std::vector<std::filesystem::path>& folders);
    // The folder's listing: read ahead, waited for while it is being read, or else read here.
    FsResult<std::vector<FolderEntry>> take(const std::filesystem::path& folder);

private:
    enum class State { queued, reading, done };
    struct Slot {
        State state = State::queued;
        std::optional<FsResult<std::vector<FolderEntry>>> listing;
    };

    void read_ahead();

    FileSystem& file_system_;
    std::mutex mutex_;
    std::condition_variable work_;   // a folder is queued, a result was taken, or the walk ended
    std::condition_variable ready_;  // a read ended
    std::deque<std::filesystem::path> queue_;
    std::unordered_map<std::string, Slot> slots_;
    std::size_t unclaimed_ = 0;  // listings read and not yet taken
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

}  // namespace tervane::ops
