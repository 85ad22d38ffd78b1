/*
 * Converts between the text of a trash metadata file and its two values, the escaped original path
 * and the local deletion time. parse_trash_info only picks out the raw strings; decode_trash_path
 * and parse_deletion_date interpret them separately, so a bad date does not spoil a good path. In
 * the other direction, encode_trash_path and format_deletion_date give the strings that
 * trash_info_text joins. The stored date carries no offset, so both date functions need a Clock.
 */
#include "tervane/ops/trash_info.hpp"

#include <chrono>

#include <fmt/format.h>

#include "tervane/core/file_uri.hpp"
#include "tervane/core/path_rules.hpp"

namespace tervane::ops {
namespace {

namespace chr = std::chrono;

constexpr std::string_view kGroup = "[Trash Info]";
constexpr std::string_view kPathKey = "Path";
constexpr std::string_view kDateKey = "DeletionDate";
constexpr std::string_view kFileScheme = "file://";
constexpr std::int64_t kMsPerSecond = 1000;

std::string_view trim_spaces(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) text.remove_suffix(1);
    return text;
}

// Digits only, exactly `width` of them.
std::optional<int> fixed_number(std::string_view text, std::size_t at, std::size_t width) {
    int value = 0;
    for (std::size_t i = at; i < at + width; ++i) {
        if (text[i] < '0' || text[i] > '9') return std::nullopt;
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

// Counts the local reading as if it were UTC; the caller takes the offset off afterwards. For
// 1970-01-02 01:00:00 the result is 86400 + 3600 = 90000.
std::int64_t local_seconds_of(const chr::sys_days day, int hour, int minute, int second) {
    return chr::duration_cast<chr::seconds>(day.time_since_epoch()).count() + std::int64_t{hour} * 3600 +
           std::int64_t{minute} * 60 + second;
}

}  // namespace

// Keys count only inside the [Trash Info] group, and the first value of each key wins over later
// duplicates. Values are returned still escaped and unchecked, and a key that is absent stays
// unset.
TrashInfo parse_trash_info(std::string_view text) {
    TrashInfo info;
    bool in_group = false;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::string_view line = trim_spaces(text.substr(0, end));
        // A last line without a newline is still read, and the empty view then ends the loop.
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        if (line.starts_with('[')) {
            in_group = line == kGroup;
            continue;
        }
        // The split is at the first equals sign, so a value may contain more of them.
        const std::size_t equals = line.find('=');
        if (!in_group || line.starts_with('#') || equals == std::string_view::npos) continue;
        const std::string_view key = trim_spaces(line.substr(0, equals));
        const std::string value(trim_spaces(line.substr(equals + 1)));
        if (key == kPathKey && !info.path) info.path = value;
        if (key == kDateKey && !info.deletion_date) info.deletion_date = value;
    }
    return info;
}

std::string trash_info_text(std::string_view encoded_path, std::string_view deletion_date) {
    return fmt::format("{}\n{}={}\n{}={}\n", kGroup, kPathKey, encoded_path, kDateKey, deletion_date);
}

// The path part of a file URI is escaped the same way, so the file-URI coder does the work.
std::string encode_trash_path(std::string_view path) {
    if (path.starts_with('/')) return core::path_to_file_uri(path, core::PathDialect::posix).substr(kFileScheme.size());
    return core::path_to_file_uri("/" + std::string(path), core::PathDialect::posix).substr(kFileScheme.size() + 1);
}

// Reverses encode_trash_path, lending a slash to relative text and erasing it after decoding.
// Relative text that decodes to nothing gives no path, so an empty value is refused.
std::optional<std::string> decode_trash_path(std::string_view text) {
    const bool absolute = text.starts_with('/');
    auto decoded = core::file_uri_to_path(std::string(kFileScheme) + (absolute ? "" : "/") + std::string(text),
                                          core::PathDialect::posix);
    if (!decoded || absolute) return decoded;
    decoded->erase(0, 1);
    if (decoded->empty()) return std::nullopt;
    return decoded;
}

std::string format_deletion_date(std::int64_t epoch_ms, const core::Clock& clock) {
    // Integer division rounds toward zero, so times before 1970 are shifted to round down: -1 ms
    // gives -1000 / 1000 = -1 second, not 0.
    const std::int64_t utc_seconds = epoch_ms >= 0 ? epoch_ms / kMsPerSecond : (epoch_ms - 999) / kMsPerSecond;
    const chr::sys_seconds local{chr::seconds(utc_seconds + clock.utc_offset_seconds(epoch_ms))};
    const chr::sys_days day = chr::floor<chr::days>(local);
    const chr::year_month_day date{day};
    const chr::hh_mm_ss time{local - day};
    return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}", static_cast<int>(date.year()),
                       static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()), time.hours().count(),
                       time.minutes().count(), time.seconds().count());
}

std::optional<std::int64_t> parse_deletion_date(std::string_view text, const core::Clock& clock) {
    constexpr std::string_view kShape = "0000-00-00T00:00:00";
    if (text.size() != kShape.size()) return std::nullopt;
    for (std::size_t i : {4, 7, 10, 13, 16})
        if (text[i] != kShape[i]) return std::nullopt;
    const auto year = fixed_number(text, 0, 4), month = fixed_number(text, 5, 2), day = fixed_number(text, 8, 2);
    const auto hour = fixed_number(text, 11, 2), minute = fixed_number(text, 14, 2), second = fixed_number(text, 17, 2);
    if (!year || !month || !day || !hour || !minute || !second) return std::nullopt;
    const chr::year_month_day date{chr::year(*year), chr::month(static_cast<unsigned>(*month)),
                                   chr::day(static_cast<unsigned>(*day))};
    if (!date.ok() || *hour > 23 || *minute > 59 || *second > 59) return std::nullopt;
    const std::int64_t local = local_seconds_of(chr::sys_days(date), *hour, *minute, *second);
    // The offset belongs to the moment, not to the local reading: take it at a first guess and
    // once more at the moment that guess gives, which settles times next to a change of offset.
    const std::int64_t guess = local - clock.utc_offset_seconds(local * kMsPerSecond);
    // Suppose the offset goes from 3600 to 7200 at second 10000. Local 12000 is first read with
    // 7200, giving a guess of 4800; the offset there is 3600, so the result is second 8400, which
    // does read as 12000 locally.
    return (local - clock.utc_offset_seconds(guess * kMsPerSecond)) * kMsPerSecond;
}

}  // namespace tervane::ops
