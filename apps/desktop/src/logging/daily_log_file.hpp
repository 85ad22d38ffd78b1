#pragma once
// The daily log: one file per UTC day, "tervane.log.2026-12-20", appended to, never deleted.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "logging/log_line_writer.hpp"
#include "tervane/core/error.hpp"
#include "tervane/core/file_descriptor.hpp"

namespace tervane::desktop {

inline constexpr std::string_view kDailyLogPrefix = "tervane.log";

// "tervane.log." and the UTC date of the time.
std::string daily_log_file_name(std::int64_t epoch_ms);

class DailyLogFile final : public LogLineWriter {
public:
    // Creates or opens for appending the file of the day that `now_ms` falls on.
    static core::Result<std::unique_ptr<DailyLogFile>> open(std::filesystem::path logs_dir, std::int64_t now_ms);
    ~DailyLogFile() override;
    DailyLogFile(const DailyLogFile&) = delete;
    DailyLogFile& operator=(const DailyLogFile&) = delete;

    // The first line of a later UTC day switches to that day's file; the old file stays.
    void write_lines(std::span<const QueuedLine> lines) override;

private:
    DailyLogFile(std::filesystem::path logs_dir, core::UniqueFd fd, std::int64_t day)
        : dir_(std::move(logs_dir)), fd_(std::move(fd)), day_(day) {}
    void flush();

    std::filesystem::path dir_;
    core::UniqueFd fd_;
    std::int64_t day_;
    std::string pending_;
};

}  // namespace tervane::desktop
