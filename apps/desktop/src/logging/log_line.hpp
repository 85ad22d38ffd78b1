#pragma once
// The text of one log line:
// 2026-12-20T13:10:26.123456Z  INFO tervane_desktop_lib: Tervane starting version="1.3.2" portable=false

#include <cstdint>
#include <string>
#include <string_view>

#include "tervane/core/log.hpp"

namespace tervane::desktop {

struct LogLineStyle {
    // Path fields keep only their last name, and the line names the source file of the event.
    bool redact_paths = false;
};

// The whole line, ended by a line feed. No colour codes. `epoch_us` is the time of the event in
// microseconds since the Unix epoch.
std::string format_log_line(const core::LogEvent& event, std::int64_t epoch_us, const LogLineStyle& style);

// 2026-12-20T13:10:26.123456Z
std::string utc_timestamp_text(std::int64_t epoch_us);
// 2026-12-20
std::string utc_date_text(std::int64_t epoch_ms);
// Days since 1970-01-01 in UTC (negative before it).
std::int64_t utc_day_number(std::int64_t epoch_ms);

}  // namespace tervane::desktop
