#pragma once
// Opens the daily log of a normal start and installs it as the process's log sink.

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>

#include "logging/background_log_writer.hpp"
#include "logging/early_log_buffer.hpp"
#include "tervane/core/clock.hpp"
#include "tervane/core/error.hpp"
#include "tervane/core/log.hpp"

namespace tervane::desktop {

// Keeps the log writer running. Releasing it (destruction or release()) writes out the lines
// still queued, stops the writer and takes the sink out of service.
class LogGuard {
public:
    LogGuard() = default;
    LogGuard(std::shared_ptr<BackgroundLogWriter> writer, std::shared_ptr<core::LogSink> sink,
             std::optional<core::TervaneError> file_failure = std::nullopt)
        : writer_(std::move(writer)), sink_(std::move(sink)), file_failure_(std::move(file_failure)) {}
    LogGuard(LogGuard&&) = default;
    LogGuard& operator=(LogGuard&& other) noexcept;
    ~LogGuard() { release(); }

    void release();
    // False when another sink was installed first and file logging is off for the process.
    bool active() const { return writer_ != nullptr; }
    // Why the day's file could not be opened, when the log writes to the fallback descriptor.
    const std::optional<core::TervaneError>& file_failure() const { return file_failure_; }

private:
    std::shared_ptr<BackgroundLogWriter> writer_;
    std::shared_ptr<core::LogSink> sink_;
    std::optional<core::TervaneError> file_failure_;
};

// `level_text` is the setting advanced.logLevel (a text that is no list of directives gives
// "info"); `redact_paths` is advanced.redactPaths. When the day's file cannot be opened (a
// read-only home, a file where the folder belongs, a FIFO at the day's file) the lines go to
// `fallback_fd` instead and the guard says why: a program that cannot log still runs. Fails
// only when the writer thread cannot be started.
// `early`, when it is the installed sink, is replaced by the log and its events written first.
core::Result<LogGuard> init_logging(const std::filesystem::path& logs_dir, std::string_view level_text,
                                    bool redact_paths, std::shared_ptr<const core::Clock> clock = core::system_clock(),
                                    EarlyLogBuffer* early = nullptr, int fallback_fd = STDERR_FILENO);

}  // namespace tervane::desktop
