#include "tervane/ops/folder_prefetch.hpp"

#include <system_error>
#include <utility>

#include "tervane/core/log.hpp"

namespace tervane::ops {

namespace fs = std::filesystem;

FolderPrefetch::FolderPrefetch(FileSystem& file_system, std::size_t threads) : file_system_(file_system) {
    threads_.reserve(threads);
    for (std::size_t i = 0; i < threads; ++i) {
        try {
            threads_.emplace_back([this] { core::run_guarded("tervane-prefetch", [this] { read_ahead(); }); });
        } catch (const std::system_error&) {
            break;  // the threads that started read ahead; with none, take reads every folder
        }
    }
}

FolderPrefetch::~FolderPrefetch() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    work_.notify_all();
    for (auto& thread : threads_) thread.join();
}

void FolderPrefetch::ahead(const std::vector<fs::path>& folders) {
    if (threads_.empty()) return;
    {
        std::lock_guard lock(mutex_);
        for (auto folder = folders.rbegin(); folder != folders.rend(); ++folder)
            if (slots_.try_emplace(folder->native()).second) queue_.push_front(*folder);
    }
    work_.notify_all();
}

void FolderPrefetch::read_ahead() {
    std::unique_lock lock(mutex_);
    for (;;) {
        work_.wait(lock, [this] { return stopping_ || (!queue_.empty() && unclaimed_ < kPrefetchAhead); });
        if (stopping_) return;
        const fs::path folder = std::move(queue_.front());
        queue_.pop_front();
        // Taken meanwhile: the walk read it itself.
        auto slot = slots_.find(folder.native());
        if (slot == slots_.end() || slot->second.state != State::queued) continue;
        slot->second.state = State::reading;
        lock.unlock();
        auto listing = file_system_.read_folder(folder);
        lock.lock();
        // The slot stays while it is being read: take waits for it instead of dropping it.
        Slot& read = slots_.at(folder.native());
        read.listing = std::move(listing);
        read.state = State::done;
        ++unclaimed_;
        ready_.notify_all();
    }
}

FsResult<std::vector<FolderEntry>> FolderPrefetch::take(const fs::path& folder) {
    std::optional<FsResult<std::vector<FolderEntry>>> listing;
    {
        std::unique_lock lock(mutex_);
        auto slot = slots_.find(folder.native());
        if (slot == slots_.end()) {
            lock.unlock();
            return file_system_.read_folder(folder);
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
    return file_system_.read_folder(folder);
}

}  // namespace tervane::ops
