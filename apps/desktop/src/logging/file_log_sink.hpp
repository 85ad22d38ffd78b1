#pragma once
// The process's log sink: filters and formats each event on the thread that raises it, then
// hands the finished line to the background writer.

#include <cstdint>
#include <memory>

#include "logging/background_log_writer.hpp"
#include "logging/log_level_filter.hpp"
#include "logging/log_line.hpp"
#include "tervane/core/clock.hpp"
#include "tervane/core/log.hpp"

namespace tervane::desktop {

class FileLogSink final : public core::LogSink {
public:
    FileLogSink(LogLevelFilter filter, LogLineStyle style, std::shared_ptr<const core::Clock> clock,
                std::shared_ptr<BackgroundLogWriter> writer)
        : filter_(std::move(filter)), style_(style), clock_(std::move(clock)), writer_(std::move(writer)) {}

    bool enabled(core::LogLevel level) const override { return filter_.may_enable(level); }
    void write(core::LogEvent event) override;
    // An event raised earlier, at `epoch_us`, that waited for the log to open.
    void write_at(const core::LogEvent& event, std::int64_t epoch_us);

private:
    LogLevelFilter filter_;
    LogLineStyle style_;
    std::shared_ptr<const core::Clock> clock_;
    std::shared_ptr<BackgroundLogWriter> writer_;
};

}  // namespace tervane::desktop
