#include "logging/daily_log_file.hpp"

#include <fcntl.h>

#include "logging/log_line.hpp"
#include "tervane/core/regular_file.hpp"

namespace tervane::desktop {
namespace {

constexpr mode_t kLogFileMode = 0644;

// Only a regular file: a FIFO at the log path would block the open, and with it the start, for good.
core::Result<core::UniqueFd> open_for_append(const std::filesystem::path& file) {
    return core::open_regular_file(file, O_WRONLY | O_APPEND | O_CREAT, kLogFileMode);
}

}  // namespace

std::string daily_log_file_name(std::int64_t epoch_ms) {
    return std::string(kDailyLogPrefix) + "." + utc_date_text(epoch_ms);
}

core::Result<std::unique_ptr<DailyLogFile>> DailyLogFile::open(std::filesystem::path logs_dir, std::int64_t now_ms) {
    const auto file = logs_dir / daily_log_file_name(now_ms);
    TRY(core::UniqueFd fd, open_for_append(file));
    return std::unique_ptr<DailyLogFile>(new DailyLogFile(std::move(logs_dir), std::move(fd), utc_day_number(now_ms)));
}

DailyLogFile::~DailyLogFile() { flush(); }

void DailyLogFile::write_lines(std::span<const QueuedLine> lines) {
    for (const auto& line : lines) {
        const std::int64_t day = utc_day_number(line.epoch_ms);
        // A clock set back keeps writing to the current file rather than reopening an old day.
        if (day > day_) {
            // When the new day's file cannot be opened the line stays in the current one and
            // the switch is tried again with the next line.
            auto next = open_for_append(dir_ / daily_log_file_name(line.epoch_ms));
            if (next) {
                flush();
                fd_ = std::move(next).value();
                day_ = day;
            }
        }
        pending_ += line.text;
    }
    flush();
}

void DailyLogFile::flush() {
    // A write error loses the lines; logging carries on.
    core::write_all(fd_.get(), pending_);
    pending_.clear();
}

}  // namespace tervane::desktop
