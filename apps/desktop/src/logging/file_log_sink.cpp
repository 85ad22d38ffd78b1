#include "logging/file_log_sink.hpp"

#include <chrono>

namespace tervane::desktop {

void FileLogSink::write(core::LogEvent event) {
    if (!filter_.enabled(event.level, event.target)) return;
    // One reading gives both the line's time and the day whose file takes it.
    const auto now = std::chrono::microseconds(clock_->now_epoch_us());
    const std::int64_t now_ms = std::chrono::floor<std::chrono::milliseconds>(now).count();
    writer_->try_push({now_ms, format_log_line(event, now.count(), style_)});
}

}  // namespace tervane::desktop
