/*
 * Turns the `name:value` filters of a query into `QueryNode` leaves, or into an error message.
 * `parse_filter` trims the value, refuses an empty one and picks the parser by the filter's name;
 * a bad part fails the whole filter. The nodes hold normalised values, such as canonical kind
 * words, lower-case extensions, byte counts and calendar days, so evaluation need not parse them
 * again. Relative dates stay as presets, because the days they cover depend on the time of
 * evaluation.
 */
#include "query_filters.hpp"

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "calendar.hpp"
#include "tervane/core/unicode_text.hpp"

namespace tervane::search::detail {
namespace {

using core::trim_blanks;
using Failure = core::Unexpected<std::string>;

Failure failure(std::string message) { return core::unexpected(std::move(message)); }

// Yields one item more than there are commas, keeping empty ones: `a,,b` gives `a`, an empty item
// and `b`. The list parsers refuse an empty item, so a stray comma fails the filter. The items are
// views into the caller's text.
std::vector<std::string_view> split_items(std::string_view value) {
    std::vector<std::string_view> items;
    for (std::size_t start = 0;;) {
        const std::size_t comma = value.find(',', start);
        items.push_back(trim_blanks(value.substr(start, comma == std::string_view::npos ? value.npos : comma - start)));
        if (comma == std::string_view::npos) return items;
        start = comma + 1;
    }
}

core::Expected<QueryNode, std::string> kind_list(std::string_view value) {
    QueryNode node(QueryKind::kind);
    for (auto item : split_items(value)) {
        auto kind = parse_kind_word(item);
        if (!kind) return failure(fmt::format("Unknown kind \"{}\".", item));
        node.items.push_back(std::move(*kind));
    }
    return node;
}

// Leading dots are dropped, then only ASCII letters, digits, `+`, `-` and `_` are allowed, so
// `.JPG` becomes `jpg` while `tar.gz` is refused for its inner dot. The lower case matters because
// evaluation looks for an exact match with the entry's lowered extension.
core::Expected<QueryNode, std::string> extension_list(std::string_view value) {
    QueryNode node(QueryKind::ext);
    for (auto item : split_items(value)) {
        std::string_view bare = item;
        while (!bare.empty() && bare.front() == '.') bare.remove_prefix(1);
        std::string ext = core::ascii_lower(bare);
        const bool valid = !ext.empty() && std::all_of(ext.begin(), ext.end(), [](char c) {
            return core::is_ascii_digit(c) || (c >= 'a' && c <= 'z') || c == '+' || c == '-' || c == '_';
        });
        if (!valid) return failure(fmt::format("Invalid extension \"{}\".", item));
        node.items.push_back(std::move(ext));
    }
    return node;
}

// The list is read one way as a whole: as kinds only when every item is a kind word, otherwise as
// extensions. `image,png` thus means the extensions `image` and `png`, while `zip` alone means the
// kind `archive`.
core::Expected<QueryNode, std::string> type_list(std::string_view value) {
    for (auto item : split_items(value))
        if (!parse_kind_word(item)) return extension_list(value);
    return kind_list(value);
}

// Reads a number, then an optional unit in any letter case, with blanks allowed between them.
// Units are powers of 1024, so `1.5 KB` is 1536. A leading sign leaves the number empty and is
// refused.
core::Expected<std::uint64_t, std::string> parse_size_value(std::string_view raw) {
    const std::string_view text = trim_blanks(raw);
    if (text.empty()) return failure("Size value is empty.");
    std::size_t end = 0;
    while (end < text.size() && (core::is_ascii_digit(text[end]) || text[end] == '.' || text[end] == ',')) ++end;
    // Commas count as digit grouping and are dropped: `1,024` is 1024, and `1,5` is 15 rather than
    // one and a half.
    std::string number;
    for (char c : text.substr(0, end))
        if (c != ',') number.push_back(c);
    const auto dots = std::count(number.begin(), number.end(), '.');
    if (number.empty() || dots > 1 || number == ".") return failure(fmt::format("Invalid size value \"{}\".", text));
    const double amount = std::strtod(number.c_str(), nullptr);
    if (!std::isfinite(amount)) return failure(fmt::format("Invalid size value \"{}\".", text));

    const std::string unit = core::ascii_lower(trim_blanks(text.substr(end)));
    double scale = 0;
    if (unit.empty() || unit == "b" || unit == "byte" || unit == "bytes")
        scale = 1;
    else if (unit == "k" || unit == "kb" || unit == "kib")
        scale = 1024.0;
    else if (unit == "m" || unit == "mb" || unit == "mib")
        scale = 1024.0 * 1024;
    else if (unit == "g" || unit == "gb" || unit == "gib")
        scale = 1024.0 * 1024 * 1024;
    else if (unit == "t" || unit == "tb" || unit == "tib")
        scale = 1024.0 * 1024 * 1024 * 1024;
    else
        return failure(fmt::format("Unknown size unit \"{}\". Use B, KB, MB, GB or TB.", unit));

    const double bytes = amount * scale;
    constexpr double kTwoTo64 = 18446744073709551616.0;
    // Exactly 2^64 passes, since the largest 64-bit count, 18446744073709551615, becomes that
    // value as a double. A product that overflowed to infinity is refused here.
    if (!(bytes <= kTwoTo64)) return failure("Size value is too large.");
    const double rounded = std::round(bytes);
    // Converting 2^64 to a 64-bit integer would be undefined behaviour, so it is clamped first:
    // `16777216 TB` gives the maximum.
    if (rounded >= kTwoTo64) return std::numeric_limits<std::uint64_t>::max();
    return static_cast<std::uint64_t>(rounded);
}

core::Expected<QueryNode, std::string> size_filter(std::string_view value) {
    QueryNode node(QueryKind::size);
    // Ranges are looked for before operators, so neither end may carry one: `>1..5` fails on `>1`.
    // A missing end keeps its default of 0 or the maximum, and `5..5` is allowed.
    if (const auto dots = value.find(".."); dots != std::string_view::npos) {
        const std::string_view start = trim_blanks(value.substr(0, dots));
        const std::string_view end = trim_blanks(value.substr(dots + 2));
        SizeRange range{0, std::numeric_limits<std::uint64_t>::max()};
        if (!start.empty()) {
            TRY(range.min, parse_size_value(start));
        }
        if (!end.empty()) {
            TRY(range.max, parse_size_value(end));
        }
        if (range.max < range.min) return failure("Size range start must be smaller than its end.");
        node.size = range;
        return node;
    }
    // The two-character operators must come first: with `>` ahead, `>=5` would leave `=5`, which
    // `parse_size_value` refuses.
    constexpr std::pair<std::string_view, SizeOp> kOperators[] = {
        {">=", SizeOp::greater_or_equal},
        {"<=", SizeOp::less_or_equal},
        {">", SizeOp::greater},
        {"<", SizeOp::less},
        {"=", SizeOp::equal},
        {":", SizeOp::equal},
    };
    SizeCompare compare;
    std::string_view rest = value;
    for (const auto& [prefix, op] : kOperators) {
        if (rest.starts_with(prefix)) {
            compare.op = op;
            rest.remove_prefix(prefix.size());
            break;
        }
    }
    TRY(compare.bytes, parse_size_value(rest));
    node.size = compare;
    return node;
}

// Reads decimal digits with an optional leading "+"; large values saturate so they stay invalid.
std::optional<int> date_number(std::string_view part) {
    if (part.starts_with('+')) part.remove_prefix(1);
    if (part.empty()) return std::nullopt;
    long value = 0;
    for (char c : part) {
        if (!core::is_ascii_digit(c)) return std::nullopt;
        // The cap applies after each digit, so the next product stays near one million and cannot
        // overflow even a 32-bit `long`.
        value = std::min(value * 10 + (c - '0'), 100000L);
    }
    return static_cast<int>(value);
}

// Needs exactly three parts between dashes, which also rules out a negative year, whose leading
// dash would add an empty part. Widths are free, so `2024-1-5` is accepted, unlike in
// `parse_iso_date`, which reads fixed positions.
core::Expected<CalendarDate, std::string> parse_query_date(std::string_view raw) {
    const std::string_view text = trim_blanks(raw);
    std::vector<std::string_view> parts;
    for (std::size_t start = 0;;) {
        const std::size_t dash = text.find('-', start);
        parts.push_back(text.substr(start, dash == std::string_view::npos ? text.npos : dash - start));
        if (dash == std::string_view::npos) break;
        start = dash + 1;
    }
    const auto invalid = [&] {
        return failure(
            fmt::format("Invalid date \"{}\". Use YYYY-MM-DD or today/yesterday/last7days/last30days/thisyear.", text));
    };
    if (parts.size() != 3) return invalid();
    const auto year = date_number(parts[0]);
    const auto month = date_number(parts[1]);
    const auto day = date_number(parts[2]);
    if (!year || !month || !day) return invalid();
    const CalendarDate date{*year, *month, *day};
    if (!is_valid_calendar_date(date)) return invalid();
    return date;
}

// `week` and `month` mean the last 7 and 30 days including today, whereas `year` and `thisweek`
// mean the calendar year and the week from Monday.
std::optional<DatePreset> date_preset(std::string_view value) {
    const std::string word = core::ascii_lower(value);
    if (word == "today") return DatePreset::today;
    if (word == "yesterday") return DatePreset::yesterday;
    for (auto w : {"last7days", "last7", "last-7-days", "week", "lastweek", "last-week"})
        if (word == w) return DatePreset::last7_days;
    for (auto w : {"last30days", "last30", "last-30-days", "month", "lastmonth", "last-month"})
        if (word == w) return DatePreset::last30_days;
    for (auto w : {"thisyear", "this-year", "year"})
        if (word == w) return DatePreset::this_year;
    if (word == "thisweek" || word == "this-week") return DatePreset::this_week;
    return std::nullopt;
}

// Presets are tried first. Any other value becomes a range of whole days with both ends included,
// so the strict operators move by one day. A plain date sets both ends to itself, and `..` alone
// leaves both open, which admits any entry that has the time.
core::Expected<QueryNode, std::string> date_filter(QueryKind kind, std::string_view value) {
    QueryNode node(kind);
    if (auto preset = date_preset(value)) {
        node.date = *preset;
        return node;
    }
    CalendarRange range;
    if (const auto dots = value.find(".."); dots != std::string_view::npos) {
        const std::string_view from = trim_blanks(value.substr(0, dots));
        const std::string_view to = trim_blanks(value.substr(dots + 2));
        if (!from.empty()) {
            TRY(range.from, parse_query_date(from));
        }
        if (!to.empty()) {
            TRY(range.to, parse_query_date(to));
        }
        if (range.from && range.to && days_from_civil(*range.to) < days_from_civil(*range.from))
            return failure("Date range start must be before its end.");
    } else if (value.starts_with(">=")) {
        TRY(range.from, parse_query_date(value.substr(2)));
    } else if (value.starts_with('>')) {
        TRY(auto day, parse_query_date(value.substr(1)));
        // Stepping by day number carries over month ends: `>2024-01-31` begins on 2024-02-01.
        range.from = civil_from_days(days_from_civil(day) + 1);
    } else if (value.starts_with("<=")) {
        TRY(range.to, parse_query_date(value.substr(2)));
    } else if (value.starts_with('<')) {
        TRY(auto day, parse_query_date(value.substr(1)));
        range.to = civil_from_days(days_from_civil(day) - 1);
    } else {
        TRY(auto day, parse_query_date(value));
        range.from = range.to = day;
    }
    node.date = range;
    return node;
}

// Evaluation compares the flag for equality, so true admits only entries that have the attribute
// and false only those without it.
core::Expected<QueryNode, std::string> bool_filter(QueryKind kind, std::string_view value) {
    QueryNode node(kind);
    const std::string word = core::ascii_lower(value);
    if (word == "true" || word == "yes" || word == "1" || word == "include" || word == "only")
        node.flag = true;
    else if (word == "false" || word == "no" || word == "0" || word == "exclude")
        node.flag = false;
    else
        return failure(fmt::format("Expected true/false for filter value (got \"{}\").", value));
    return node;
}

std::string_view without_trailing_separators(std::string_view value) {
    while (!value.empty() && (value.back() == '/' || value.back() == '\\')) value.remove_suffix(1);
    return value;
}

}  // namespace

// `name` is compared as it stands, so it must arrive in lower case. `quoted` changes only the
// message for an unknown filter, leaving out the hint to use quotes.
core::Expected<QueryNode, std::string> parse_filter(std::string_view name, std::string_view raw_value, bool quoted) {
    const std::string_view value = trim_blanks(raw_value);
    if (value.empty()) return failure(fmt::format("Filter \"{}:\" needs a value.", name));
    const auto text_node = [](QueryKind kind, std::string_view text) { return QueryNode(kind, std::string(text)); };
    if (name == "kind") return kind_list(value);
    if (name == "ext") return extension_list(value);
    if (name == "type") return type_list(value);
    if (name == "name") return text_node(QueryKind::name, value);
    if (name == "tag") return text_node(QueryKind::tag, value);
    if (name == "size") return size_filter(value);
    if (name == "modified") return date_filter(QueryKind::modified, value);
    if (name == "created") return date_filter(QueryKind::created, value);
    if (name == "folder") {
        const std::string_view trimmed = without_trailing_separators(value);
        // A value of separators alone is kept, so `folder:/` still reaches `folder_match_key` as
        // the root.
        return text_node(QueryKind::folder, trimmed.empty() ? value : trimmed);
    }
    // The lone slash is kept because stripping it would leave empty text, which is found in every
    // path.
    if (name == "path") return text_node(QueryKind::path, value == "/" ? value : without_trailing_separators(value));
    if (name == "content") return text_node(QueryKind::content, value);
    if (name == "comment") return text_node(QueryKind::comment, value);
    if (name == "hidden") return bool_filter(QueryKind::hidden, value);
    if (name == "system") return bool_filter(QueryKind::system, value);
    if (quoted) return failure(fmt::format("Unknown filter \"{}:\".", name));
    return failure(
        fmt::format("Unknown filter \"{}:\". Use quotes to search for literal text containing a colon.", name));
}

}  // namespace tervane::search::detail

namespace tervane::search {

// Maps a word in any letter case to the canonical word that `kind_matches` tests, or to nothing
// when it is not in the table, as with empty text. `file` and `media` stay as they are, since
// matching expands them into groups.
std::optional<std::string> parse_kind_word(std::string_view raw) {
    struct Alias {
        std::string_view word, canonical;
    };
    // A word added here also affects `type:` filters: `type_list` then takes it for a kind rather
    // than an extension, as it does with `zip` and `txt`.
    static constexpr Alias kAliases[] = {
        {"image", "image"},
        {"images", "image"},
        {"photo", "image"},
        {"photos", "image"},
        {"picture", "image"},
        {"pictures", "image"},
        {"audio", "audio"},
        {"music", "audio"},
        {"sound", "audio"},
        {"video", "video"},
        {"videos", "video"},
        {"movie", "video"},
        {"movies", "video"},
        {"document", "document"},
        {"documents", "document"},
        {"doc", "document"},
        {"docs", "document"},
        {"office", "document"},
        {"archive", "archive"},
        {"archives", "archive"},
        {"zip", "archive"},
        {"code", "code"},
        {"source", "code"},
        {"script", "code"},
        {"text", "text"},
        {"txt", "text"},
        {"executable", "executable"},
        {"executables", "executable"},
        {"app", "executable"},
        {"apps", "executable"},
        {"application", "executable"},
        {"program", "executable"},
        {"font", "font"},
        {"fonts", "font"},
        {"folder", "folder"},
        {"folders", "folder"},
        {"directory", "folder"},
        {"directories", "folder"},
        {"file", "file"},
        {"files", "file"},
        {"media", "media"},
        {"other", "other"},
        {"unknown", "other"},
    };
    const std::string word = core::ascii_lower(core::trim_blanks(raw));
    for (const auto& alias : kAliases)
        if (word == alias.word) return std::string(alias.canonical);
    return std::nullopt;
}

}  // namespace tervane::search
