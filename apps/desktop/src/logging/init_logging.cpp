/*
 * Wires up logging in steps: it opens the day's file or falls back to a descriptor, starts the
 * background writer over that output, builds a sink that feeds the writer, and installs the sink.
 * The returned guard owns the writer and sink, and its release undoes the installation.
 */
#include "logging/init_logging.hpp"

#include <system_error>

#include "logging/daily_log_file.hpp"
#include "logging/descriptor_log_lines.hpp"
#include "logging/file_log_sink.hpp"
#include "logging/log_level_filter.hpp"

namespace tervane::desktop {

LogGuard& LogGuard::operator=(LogGuard&& other) noexcept {
    if (this != &other) {
        // The current writer is stopped and its sink removed before the members are overwritten.
        release();
        writer_ = std::move(other.writer_);
        sink_ = std::move(other.sink_);
    }
    return *this;
}

void LogGuard::release() {
    // The sink leaves service before the writer stops, so new events are not sent to a stopped
    // writer. The resets below make a second call do nothing.
    if (sink_) core::remove_log_sink(sink_.get());
    if (writer_) writer_->stop();
    sink_.reset();
    writer_.reset();
}

core::Result<LogGuard> init_logging(const std::filesystem::path& logs_dir, std::string_view level_text,
                                    bool redact_paths, std::shared_ptr<const core::Clock> clock, EarlyLogBuffer* early,
                                    int fallback_fd) {
    // A folder that cannot be made shows up as the day's file failing to open.
    std::error_code ignored;
    std::filesystem::create_directories(logs_dir, ignored);

    std::optional<core::TervaneError> file_failure;
    std::unique_ptr<LogLineWriter> output;
    if (auto file = DailyLogFile::open(logs_dir, clock->now_epoch_ms())) {
        output = std::move(file).value();
    } else {
        file_failure = std::move(file).error();
        output = std::make_unique<DescriptorLogLines>(fallback_fd);
    }
    TRY(std::shared_ptr<BackgroundLogWriter> writer, BackgroundLogWriter::start(std::move(output)));

    // The clock is moved away here, so its reading for the day's file has to come earlier.
    auto sink = std::make_shared<FileLogSink>(LogLevelFilter::from_setting(level_text), LogLineStyle{redact_paths},
                                              std::move(clock), writer);
    const bool replaced_early = early && core::replace_log_sink(early, sink);
    if (!replaced_early && !core::install_log_sink_if_none(sink)) {
        // Another sink came first: this one is released at once and file logging stays off.
        writer->stop();
        return LogGuard();
    }
    // Replayed events carry their own times into write_at, so they are not stamped with the time
    // of the replay.
    if (replaced_early)
        early->hand_over(
            [&sink](const core::LogEvent& event, std::int64_t epoch_us) { sink->write_at(event, epoch_us); }, sink);
    return LogGuard(std::move(writer), std::move(sink), std::move(file_failure));
}

}  // namespace tervane::desktop
