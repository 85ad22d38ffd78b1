#include "logging/log_line.hpp"

#include <array>
#include <chrono>

#include <fmt/format.h>

#include "tervane/core/enum_table.hpp"
#include "tervane/core/json_writer.hpp"
#include "tervane/core/path_rules.hpp"
#include "tervane/core/unicode_text.hpp"

namespace tervane::desktop {
namespace {

using core::LogLevel;
namespace chr = std::chrono;

constexpr auto kLevelColumns = core::enum_table<LogLevel, std::string_view>({"ERROR", " WARN", " INFO", "DEBUG", "TRACE"});

std::string_view level_column(LogLevel level) { return core::enum_entry(kLevelColumns, level); }

// A message or display value must not break the one-event-per-line form: a file name holding
// a line feed would otherwise forge a line of its own. The log is UTF-8 text, so a file name
// that is not valid UTF-8 is written with replacement characters.
void append_escaping_controls(std::string& out, std::string_view text) {
    for (const char c : core::utf8_lossy(text)) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\n') out += "\\n";
        else if (c == '\r') out += "\\r";
        else if (c == '\t') out += "\\t";
        else if (byte < 0x20 || byte == 0x7f) out += fmt::format("\\u{:04x}", byte);
        else out += c;
    }
}

void append_field(std::string& out, const core::LogField& field, const LogLineStyle& style) {
    out += field.name;
    out += '=';
    // Redaction keeps the last name only: no user or folder names above it reach the log.
    const std::string redacted = field.is_path && style.redact_paths ? core::path_leaf_name(field.value) : std::string();
    const std::string_view value = field.is_path && style.redact_paths ? std::string_view(redacted) : field.value;
    if (field.kind == core::LogValueKind::text) core::json::append_json_string(out, value);
    else append_escaping_controls(out, value);
}

template <class Duration>
struct UtcParts {
    chr::year_month_day date;
    chr::hh_mm_ss<Duration> time;
};

template <class Duration>
UtcParts<Duration> utc_parts(std::int64_t since_epoch) {
    const auto instant = chr::sys_time<Duration>(Duration(since_epoch));
    const auto day = chr::floor<chr::days>(instant);
    return {chr::year_month_day(day), chr::hh_mm_ss<Duration>(instant - day)};
}

}  // namespace

std::int64_t utc_day_number(std::int64_t epoch_ms) {
    const auto instant = chr::sys_time<chr::milliseconds>(chr::milliseconds(epoch_ms));
    return chr::floor<chr::days>(instant).time_since_epoch().count();
}

std::string utc_date_text(std::int64_t epoch_ms) {
    const auto date = utc_parts<chr::milliseconds>(epoch_ms).date;
    return fmt::format("{:04}-{:02}-{:02}", static_cast<int>(date.year()), static_cast<unsigned>(date.month()),
                       static_cast<unsigned>(date.day()));
}

std::string utc_timestamp_text(std::int64_t epoch_us) {
    const auto [date, time] = utc_parts<chr::microseconds>(epoch_us);
    return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}.{:06}Z", static_cast<int>(date.year()),
                       static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()), time.hours().count(),
                       time.minutes().count(), time.seconds().count(), time.subseconds().count());
}

std::string format_log_line(const core::LogEvent& event, std::int64_t epoch_us, const LogLineStyle& style) {
    std::string line = utc_timestamp_text(epoch_us);
    line += ' ';
    line += level_column(event.level);
    line += ' ';
    line += event.target;
    line += ':';
    if (style.redact_paths) {
        line += ' ';
        line += core::log_source_file(event);
        line += ':';
    }
    if (!event.message.empty()) {
        line += ' ';
        append_escaping_controls(line, event.message);
    }
    for (const auto& field : event.fields) {
        line += ' ';
        append_field(line, field, style);
    }
    line += '\n';
    return line;
}

}  // namespace tervane::desktop
