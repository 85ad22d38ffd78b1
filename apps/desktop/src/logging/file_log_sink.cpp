#include "logging/file_log_sink.hpp"

namespace tervane::desktop {

void FileLogSink::write(core::LogEvent event) {
    if (!filter_.enabled(event.level, event.target)) return;
    const std::int64_t now = clock_->now_epoch_ms();
    writer_->try_push({now, format_log_line(event, now, style_)});
}

}  // namespace tervane::desktop
