/*
 * Carries tags and comments from the content store into the index rows. Syncing given paths runs
 * on the caller's thread, while renames and full resyncs are queued by post and executed one at a
 * time by run on a thread started on first use. The mutex guards the queue and the busy and
 * closing flags, and one condition variable serves both the worker and wait_until_idle.
 */
#include "search/tag_mirror.hpp"

#include "content/content_lookups.hpp"
#include "dispatch/thread_spawner.hpp"
#include "search/index_worker.hpp"
#include "search/search_service.hpp"
#include "tervane/search/tag_mirror.hpp"

namespace tervane::desktop {

void sync_tags_to_index(SearchService& service, const std::vector<std::string>& paths) {
    if (paths.empty() || !service.content()) return;
    const auto tags = tags_for_paths(*service.content(), paths, false);
    const auto comments = comments_for_paths(*service.content(), paths);
    bool any = false;
    // A path without tags or comment is still written, with empty values, which clears what its
    // row held before.
    for (const auto& path : paths) {
        std::vector<std::string> names;
        if (const auto found = tags.find(path); found != tags.end())
            for (const auto& tag : found->second) names.push_back(tag.name);
        const auto comment = comments.find(path);
        const std::string_view text = comment == comments.end() ? std::string_view() : comment->second;
        // The update stands left of the || so that it runs for every path; the other way round,
        // the first changed row would skip the rest.
        any = search::update_index_tags_comment(*service.index(), path, names, text) || any;
    }
    if (any) emit_index_updated(service, "tags");
}

SearchIndexMirror::~SearchIndexMirror() {
    {
        // Set under the mutex so the worker cannot miss it between testing its condition and going
        // to sleep.
        std::lock_guard lock(mutex_);
        closing_ = true;
    }
    changed_.notify_all();
    if (!thread_.joinable()) return;
    // The last holder of the service may let it go on this very thread.
    if (thread_.get_id() == std::this_thread::get_id())
        thread_.detach();
    else
        thread_.join();
}

void SearchIndexMirror::rename_tag_in_index(std::string_view previous, std::string_view next) {
    // The names are copied because the job may run after the caller's views have ended.
    post([previous = std::string(previous), next = std::string(next)](SearchService& service) {
        (void)search::rename_tag_in_rows(*service.index(), previous, next);
        emit_index_updated(service, "tags");
    });
}

void SearchIndexMirror::sync_tags_to_index(const std::vector<std::string>& paths) {
    if (auto service = service_.lock()) desktop::sync_tags_to_index(*service, paths);
}

void SearchIndexMirror::resync_index_tags() {
    // The path list is read when the job runs, so it includes rows added while the job waited.
    post([](SearchService& service) { desktop::sync_tags_to_index(service, search::indexed_paths(*service.index())); });
}

void SearchIndexMirror::wait_until_idle() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return waiting_.empty() && !busy_; });
}

void SearchIndexMirror::post(std::function<void(SearchService&)> work) {
    {
        std::lock_guard lock(mutex_);
        waiting_.push_back(std::move(work));
        // If no thread can be spawned, the work stays queued and the next post tries again.
        if (!thread_.joinable())
            if (auto thread = spawn_thread({}, kIndexTagsThread, [this] { run(); }))
                thread_ = std::move(thread).value();
    }
    changed_.notify_all();
}

void SearchIndexMirror::run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [&] { return closing_ || !waiting_.empty(); });
        // Closing wins over waiting work: jobs still queued are dropped.
        if (closing_) return;
        auto work = std::move(waiting_.front());
        waiting_.pop_front();
        // Set before the lock is released, or wait_until_idle could see an empty queue while the
        // last job still runs.
        busy_ = true;
        lock.unlock();
        // The weak pointer is locked for one job at a time; once the service is gone, the job is
        // discarded.
        if (auto service = service_.lock()) work(*service);
        lock.lock();
        busy_ = false;
        changed_.notify_all();
    }
}

}  // namespace tervane::desktop
