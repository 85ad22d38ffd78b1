/*
 * Moves log lines from the threads that raise them to one writer thread. try_push appends under
 * the mutex and wakes run, which swaps the whole queue out and writes it with the mutex released.
 * stop sets closed_ and joins, and run returns only once the queue is empty, so accepted lines are
 * handed to the output first.
 */
#include "logging/background_log_writer.hpp"

#include <pthread.h>

#include <system_error>

#include "tervane/core/log.hpp"

namespace tervane::desktop {

core::Result<std::unique_ptr<BackgroundLogWriter>> BackgroundLogWriter::start(std::unique_ptr<LogLineWriter> output) {
    std::unique_ptr<BackgroundLogWriter> writer(new BackgroundLogWriter(std::move(output)));
    try {
        // The raw pointer stays valid: moving the unique_ptr does not move the object, and the
        // destructor joins the thread before the members go.
        writer->thread_ = std::thread([raw = writer.get()] {
            pthread_setname_np(pthread_self(), kLogWriterThreadName);
            core::run_guarded(kLogWriterThreadName, [raw] { raw->run(); });
        });
    } catch (const std::system_error& e) {
        return core::fail(core::with_code(
            core::new_tervane_error(core::ErrorCode::Internal, "Could not start the log writer thread."), e.what()));
    }
    return writer;
}

BackgroundLogWriter::~BackgroundLogWriter() { stop(); }

bool BackgroundLogWriter::try_push(QueuedLine line) {
    {
        std::lock_guard lock(mutex_);
        // A batch being written is no longer counted, so 128,000 lines can wait while as many are
        // being written.
        if (closed_ || queue_.size() >= kLogQueueCapacity) return false;
        queue_.push_back(std::move(line));
    }
    wake_.notify_one();
    return true;
}

void BackgroundLogWriter::stop() {
    std::call_once(stopped_, [this] {
        {
            std::lock_guard lock(mutex_);
            closed_ = true;
        }
        wake_.notify_one();
        if (thread_.joinable()) thread_.join();
    });
}

void BackgroundLogWriter::run() {
    std::vector<QueuedLine> batch;
    while (true) {
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return closed_ || !queue_.empty(); });
            if (queue_.empty()) return;  // closed and written out
            // Take everything at once so the queue is free again while the writer writes.
            batch.swap(queue_);
        }
        output_->write_lines(batch);
        batch.clear();
    }
}

}  // namespace tervane::desktop
