#include "logging/log_line.hpp"

#include <algorithm>
#include <array>
#include <chrono>

#include <fmt/format.h>

#include "logging/log_redaction.hpp"
#include "tervane/core/enum_table.hpp"
#include "tervane/core/json_writer.hpp"
#include "tervane/core/path_rules.hpp"
#include "tervane/core/unicode_text.hpp"

namespace tervane::desktop {
namespace {

using core::LogLevel;
namespace chr = std::chrono;

constexpr auto kLevelColumns = core::enum_table<LogLevel, std::string_view>(
    {"ERROR", " WARN", " INFO", "DEBUG", "TRACE"});

std::string_view level_column(LogLevel level) { return core::enum_entry(kLevelColumns, level); }

// Code points that end a line, or turn or hide the text around them, in an editor or a terminal:
// C0 and C1 controls, DEL, the line and paragraph separators and the direction embeddings,
// overrides and isolates. Written escaped, no value can forge a line or disguise one.
constexpr bool breaks_or_hides_line(char32_t code_point) {
    return code_point < 0x20 || (code_point >= 0x7f && code_point <= 0x9f) || code_point == 0x2028 ||
           code_point == 0x2029 || (code_point >= 0x202a && code_point <= 0x202e) ||
           (code_point >= 0x2066 && code_point <= 0x2069);
}

std::size_t utf8_sequence_length(unsigned char lead) { return lead < 0x80 ? 1 : lead < 0xe0 ? 2 : lead < 0xf0 ? 3 : 4; }

// Only called on valid UTF-8.
char32_t decode_utf8(std::string_view sequence) {
    const auto byte = [&](std::size_t i) { return static_cast<char32_t>(static_cast<unsigned char>(sequence[i])); };
    switch (sequence.size()) {
        case 1: return byte(0);
        case 2: return ((byte(0) & 0x1f) << 6) | (byte(1) & 0x3f);
        case 3: return ((byte(0) & 0x0f) << 12) | ((byte(1) & 0x3f) << 6) | (byte(2) & 0x3f);
        default:
            return ((byte(0) & 0x07) << 18) | ((byte(1) & 0x3f) << 12) | ((byte(2) & 0x3f) << 6) | (byte(3) & 0x3f);
    }
}

enum class Quoting { none, quoted };

// Text values are quoted with the usual escapes; messages and display values keep their text but
// cannot break the one-event-per-line form. The log is UTF-8 text, so a file name that is not
// valid UTF-8 is written with replacement characters.
void append_escaped(std::string& out, std::string_view text, Quoting quoting) {
    const std::string valid = core::utf8_lossy(text);
    if (quoting == Quoting::quoted) out += '"';
    for (std::size_t i = 0; i < valid.size();) {
        const std::string_view sequence(
            valid.data() + i, std::min(utf8_sequence_length(static_cast<unsigned char>(valid[i])), valid.size() - i));
        i += sequence.size();
        const char32_t c = decode_utf8(sequence);
        if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else if (c == '\t')
            out += "\\t";
        else if (quoting == Quoting::quoted && (c == '"' || c == '\\'))
            (out += '\\') += static_cast<char>(c);
        else if (breaks_or_hides_line(c))
            out += fmt::format("\\u{:04x}", static_cast<std::uint32_t>(c));
        else
            out += sequence;
    }
    if (quoting == Quoting::quoted) out += '"';
}

void append_value(std::string& out, std::string_view value, Quoting quoting, const LogLineStyle& style) {
    if (style.redact_paths)
        append_escaped(out, redact_paths_in_text(value), quoting);
    else
        append_escaped(out, value, quoting);
}

void append_field(std::string& out, const core::LogField& field, const LogLineStyle& style) {
    out += field.name;
    out += '=';
    const Quoting quoting = field.kind == core::LogValueKind::text ? Quoting::quoted : Quoting::none;
    // Redaction keeps the last name only: no user or folder names above it reach the log.
    if (field.is_path && style.redact_paths)
        append_escaped(out, core::path_leaf_name(field.value), quoting);
    else
        append_value(out, field.value, quoting, style);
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
        append_value(line, event.message, Quoting::none, style);
    }
    for (const auto& field : event.fields) {
        line += ' ';
        append_field(line, field, style);
    }
    line += '\n';
    return line;
}

}  // namespace tervane::desktop
