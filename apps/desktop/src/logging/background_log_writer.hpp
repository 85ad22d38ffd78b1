#pragma once
// A bounded queue of log lines in front of one writer thread. A thread that logs never waits:
// when the queue is full its line is dropped.

#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "logging/log_line_writer.hpp"
#include "tervane/core/error.hpp"

namespace tervane::desktop {

// Caps the memory the log can take while its writer is slow or stalled.
inline constexpr std::size_t kLogQueueCapacity = 128'000;

inline constexpr const char* kLogWriterThreadName = "tervane-log";

class BackgroundLogWriter {
public:
    // Starts the writer thread; fails when the thread cannot be started.
    static core::Result<std::unique_ptr<BackgroundLogWriter>> start(std::unique_ptr<LogLineWriter> output);
    ~BackgroundLogWriter();
    BackgroundLogWriter(const BackgroundLogWriter&) = delete;
    BackgroundLogWriter& operator=(const BackgroundLogWriter&) = delete;

    // False when the line was dropped: the queue is full, or the writer was stopped.
    bool try_push(QueuedLine line);
    // Closes the queue, lets the writer write out what is queued, and stops it. Idempotent.
    void stop();

private:
    explicit BackgroundLogWriter(std::unique_ptr<LogLineWriter> output) : output_(std::move(output)) {}
    void run();

    std::unique_ptr<LogLineWriter> output_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::vector<QueuedLine> queue_;
    bool closed_ = false;
    std::thread thread_;
    std::once_flag stopped_;
};

}  // namespace tervane::desktop
