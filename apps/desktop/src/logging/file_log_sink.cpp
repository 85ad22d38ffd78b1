#include "logging/file_log_sink.hpp"

#include <chrono>

namespace tervane::desktop {

void FileLogSink::write(core::LogEvent event) { write_at(event, clock_->now_epoch_us()); }

void FileLogSink::write_at(const core::LogEvent& event, std::int64_t epoch_us) {
    if (!filter_.enabled(event.level, event.target)) return;
    // One reading gives both the line's time and the day whose file takes it.
    const auto at = std::chrono::microseconds(epoch_us);
    const std::int64_t at_ms = std::chrono::floor<std::chrono::milliseconds>(at).count();
    writer_->try_push({at_ms, format_log_line(event, at.count(), style_)});
}

}  // namespace tervane::desktop
