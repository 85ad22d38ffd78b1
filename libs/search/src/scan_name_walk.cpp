/*
 * Walks a folder tree depth first on several threads and publishes each folder's names as soon as
 * it is listed. The threads share one stack of folders, a set of identities already read and a
 * count of reads in progress, all under one mutex that is released while a folder is listed.
 * `pending` and `rules` are held by reference and must outlive the walk.
 */
#include "scan_name_walk.hpp"

#include "tervane/core/named_thread.hpp"
#include "tervane/core/unicode_text.hpp"

namespace tervane::search::detail {

NameWalk::NameWalk(PendingNames& pending, std::string location_key, std::string root, const EntryRules& rules,
                   std::size_t threads)
    : pending_(pending), location_key_(std::move(location_key)), root_(std::move(root)), rules_(rules) {
    // Needs no lock, as no thread has started yet.
    stack_.push_back({root_, 0});
    for (std::size_t i = 0; i < threads; ++i) {
        auto thread = core::spawn_named_thread(kNameWalkThreadName, [this] { walk(); });
        if (!thread) break;
        threads_.push_back(std::move(thread).value());
    }
}

NameWalk::~NameWalk() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    for (auto& thread : threads_) thread.join();
}

void NameWalk::walk() {
    std::unique_lock lock(mutex_);
    for (;;) {
        // An empty stack alone does not end the walk, because a folder still being read may add
        // subfolders. It ends when the stack is empty and `reading_` is 0, which is why the pop
        // and the increment share one hold of the lock.
        changed_.wait(lock, [this] { return stopping_ || !stack_.empty() || reading_ == 0; });
        if (stopping_ || stack_.empty()) break;
        const Folder folder = std::move(stack_.back());
        stack_.pop_back();
        ++reading_;
        lock.unlock();
        auto below = read(folder);
        lock.lock();
        --reading_;
        // Pushed in reverse, so the first subfolder listed is read first.
        stack_.insert(stack_.end(), std::make_move_iterator(below.rbegin()), std::make_move_iterator(below.rend()));
        changed_.notify_all();
    }
    changed_.notify_all();
}

std::vector<NameWalk::Folder> NameWalk::read(const Folder& folder) {
    std::vector<Folder> below;
    const ListedFolder listed = list_folder(folder.path, folder.path == root_);
    if (!listed.opened || !listed.identity || listed.is_virtual) return below;
    {
        // A bind mount or a second way into the same folder is read once, as the scan reads it.
        std::lock_guard lock(mutex_);
        if (!read_.insert(*listed.identity).second) return below;
    }
    // Joining with an empty name gives the folder's path a trailing slash.
    PendingFolder names(core::utf8_lossy(child_path(folder.path, "")), listed, rules_);
    // A folder at the depth limit still has its names published, but its subfolders are not
    // followed.
    if (folder.depth < kMaxScanDepth)
        for (const auto& entry : listed.entries)
            if (entry.info && entry.info->file.is_folder && rules_.admits_by_name(entry))
                below.push_back({entry.native, folder.depth + 1});
    pending_.publish(location_key_, std::move(names));
    return below;
}

}  // namespace tervane::search::detail
