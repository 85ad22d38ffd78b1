#pragma once
// Folders read on a few threads ahead of a walk that still takes them one at a time, in its own
// order: a walk of a large tree is then not bound by one thread's file-system calls. The reader
// turns a folder into what the walk takes for it (a listing, or a listing already put in order),
// so that work runs on the threads too; what the walk gets for a folder is what the reader gives,
// only how long it waits changes.

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

#include "tervane/core/named_thread.hpp"

namespace tervane::core {

inline constexpr std::size_t kPrefetchThreads = 4;
inline constexpr std::string_view kPrefetchThreadName = "tervane-ahead";
// Folders read and not yet taken, at most: a walk that stops early leaves little read for
// nothing, and a wide folder does not pull the whole tree into memory.
inline constexpr std::size_t kPrefetchAhead = 64;

template <class Listing>
class FolderPrefetch {
public:
    using Reader = std::function<Listing(const std::filesystem::path&)>;

    // The threads start with the first folders asked for ahead, so a walk of one folder starts
    // none. Without any thread (none could start, or `threads` is 0) take reads every folder.
    explicit FolderPrefetch(Reader read, std::size_t threads = kPrefetchThreads)
        : read_(std::move(read)), wanted_threads_(threads) {}
    // Folders not read yet are dropped; a read under way ends first.
    ~FolderPrefetch() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        work_.notify_all();
        for (auto& thread : threads_) thread.join();
    }
    FolderPrefetch(const FolderPrefetch&) = delete;
    FolderPrefetch& operator=(const FolderPrefetch&) = delete;

    // The folders the walk takes next, the first one first; they go before those given earlier.
    void ahead(const std::vector<std::filesystem::path>& folders) {
        if (folders.empty()) return;
        if (!started_) start_threads();
        if (threads_.empty()) return;
        {
            std::lock_guard lock(mutex_);
            for (auto folder = folders.rbegin(); folder != folders.rend(); ++folder)
                if (slots_.try_emplace(folder->native()).second) queue_.push_front(*folder);
        }
        work_.notify_all();
    }

    // The folder's listing: read ahead, waited for while it is being read, or else read here.
    Listing take(const std::filesystem::path& folder) {
        std::optional<Listing> listing;
        {
            std::unique_lock lock(mutex_);
            auto slot = slots_.find(folder.native());
            if (slot == slots_.end()) {
                lock.unlock();
                return read_(folder);
            }
            Slot& found = slot->second;
            if (found.state == State::reading) ready_.wait(lock, [&] { return found.state == State::done; });
            // Still queued: reading it here is sooner than waiting for a thread to get to it.
            if (found.state == State::done) {
                listing = std::move(found.listing);
                --unclaimed_;
            }
            slots_.erase(slot);
        }
        work_.notify_one();
        if (listing) return std::move(*listing);
        return read_(folder);
    }

private:
    enum class State { queued, reading, done };
    struct Slot {
        State state = State::queued;
        std::optional<Listing> listing;
    };

    void start_threads() {
        started_ = true;
        threads_.reserve(wanted_threads_);
        for (std::size_t i = 0; i < wanted_threads_; ++i) {
            auto thread = spawn_named_thread(kPrefetchThreadName, [this] { read_ahead(); });
            // The threads that started read ahead; with none, take reads every folder.
            if (!thread) break;
            threads_.push_back(std::move(thread).value());
        }
    }

    void read_ahead() {
        std::unique_lock lock(mutex_);
        for (;;) {
            work_.wait(lock, [this] { return stopping_ || (!queue_.empty() && unclaimed_ < kPrefetchAhead); });
            if (stopping_) return;
            const std::filesystem::path folder = std::move(queue_.front());
            queue_.pop_front();
            // Taken meanwhile: the walk read it itself.
            auto slot = slots_.find(folder.native());
            if (slot == slots_.end() || slot->second.state != State::queued) continue;
            slot->second.state = State::reading;
            lock.unlock();
            Listing listing = read_(folder);
            lock.lock();
            // The slot stays while it is being read: take waits for it instead of dropping it.
            Slot& read = slots_.at(folder.native());
            read.listing = std::move(listing);
            read.state = State::done;
            ++unclaimed_;
            ready_.notify_all();
        }
    }

    Reader read_;
    std::mutex mutex_;
    std::condition_variable work_;   // a folder is queued, a listing was taken, or the walk ended
    std::condition_variable ready_;  // a read ended
    std::deque<std::filesystem::path> queue_;
    std::unordered_map<std::string, Slot> slots_;
    std::size_t unclaimed_ = 0;  // listings read and not yet taken
    bool stopping_ = false;
    std::size_t wanted_threads_;
    bool started_ = false;  // only the walk's thread starts them
    std::vector<std::thread> threads_;
};

}  // namespace tervane::core
