#include "browsing/batch_pipeline.hpp"

#include <system_error>

#include "tervane/core/log.hpp"

namespace tervane::desktop {

BatchPipeline::~BatchPipeline() { (void)finish(); }

void BatchPipeline::send(Batch batch) {
    ++batches_tried_;
    items_tried_ += batch.items.size();
    if (enrich_and_send_batch(context_, std::move(batch.items), batch.is_final)) return;
    {
        std::lock_guard lock(mutex_);
        failed_ = true;
    }
    // The reading may be waiting for room in a full queue: it must learn that nothing more goes.
    changed_.notify_all();
}

bool BatchPipeline::failed() {
    std::lock_guard lock(mutex_);
    return failed_;
}

bool BatchPipeline::hand(std::vector<DirectoryItem> items, bool is_final) {
    if (!thread_.joinable() && !is_final) {
        try {
            thread_ = std::thread([this] { core::run_guarded("tervane-listing", [this] { run(); }); });
        } catch (const std::system_error&) {
            // No thread: the reading sends every batch itself, as it would without one.
            thread_ = std::thread();
        }
    }
    if (!thread_.joinable()) {
        if (failed()) return false;
        send(Batch{std::move(items), is_final});
        return !failed();
    }
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return failed_ || queue_.size() < kBatchesInFlight; });
    if (failed_) return false;
    queue_.push_back(Batch{std::move(items), is_final});
    changed_.notify_all();
    return true;
}

void BatchPipeline::run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return ended_ || !queue_.empty(); });
        if (queue_.empty()) return;
        Batch batch = std::move(queue_.front());
        queue_.pop_front();
        changed_.notify_all();  // room for the reading
        if (failed_) continue;  // dropped: a send before it failed
        lock.unlock();
        send(std::move(batch));
        lock.lock();
    }
}

bool BatchPipeline::finish() {
    if (thread_.joinable()) {
        {
            std::lock_guard lock(mutex_);
            ended_ = true;
        }
        changed_.notify_all();
        thread_.join();
    }
    return !failed();
}

}  // namespace tervane::desktop
