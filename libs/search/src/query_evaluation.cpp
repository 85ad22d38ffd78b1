/*
 * Decides whether one indexed entry satisfies a parsed query, using only the values passed in.
 * `evaluate_query` walks the node tree recursively and hands each leaf to a small matcher for
 * text, size, kind, date or folder. Free text is folded on both sides before it is compared. Date
 * filters become a half-open range of epoch milliseconds, computed from the caller's `now` and its
 * UTC offset in seconds. `parse_iso_date` stands apart and turns ISO date text into such
 * milliseconds.
 */
#include "tervane/search/query_evaluation.hpp"

#include <algorithm>

#include "calendar.hpp"
#include "tervane/core/unicode_text.hpp"
#include "tervane/search/fold_text.hpp"

namespace tervane::search {
namespace {

constexpr std::int64_t kDayMs = 86400000;

// The needle must already be folded, as only the haystack is folded here. An empty needle is found
// in any haystack, even an empty one.
bool contains_folded(std::string_view haystack, std::string_view folded_needle) {
    return fold_text(haystack).find(folded_needle) != std::string::npos;
}

bool matches_text(const SearchCandidate& c, std::string_view needle, bool with_path) {
    const std::string folded = fold_text(needle);
    if (contains_folded(c.name, folded) || contains_folded(c.comment, folded)) return true;
    for (const auto& tag : c.tags)
        if (contains_folded(tag, folded)) return true;
    if (with_path && contains_folded(c.path, folded)) return true;
    return c.content && contains_folded(*c.content, folded);
}

// An entry without the time fails every date filter, so a negated date filter admits it.
bool matches_date(const std::optional<std::int64_t>& time, const DateFilter& filter, std::int64_t now,
                  std::int32_t offset) {
    return time && in_date_range(*time, resolve_date_range(filter, now, offset));
}

std::string slashed(std::string_view text) {
    std::string out(text);
    std::replace(out.begin(), out.end(), '\\', '/');
    return out;
}

// Rounds down where `/` rounds toward zero: -1 ms gives day -1, not day 0, so instants before 1970
// fall on the right day.
std::int64_t floor_div(std::int64_t a, std::int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

// The offset is seconds east of UTC: at 3600, day 0 begins at -3600000 ms, which is 23:00 UTC of
// the day before.
std::int64_t local_midnight(const CalendarDate& date, std::int32_t offset) {
    return detail::days_from_civil(date) * kDayMs - static_cast<std::int64_t>(offset) * 1000;
}

}  // namespace

bool size_matches(std::uint64_t size, const SizeFilter& filter) {
    if (const auto* range = std::get_if<SizeRange>(&filter)) return range->min <= size && size <= range->max;
    const auto& compare = std::get<SizeCompare>(filter);
    switch (compare.op) {
        case SizeOp::less: return size < compare.bytes;
        case SizeOp::less_or_equal: return size <= compare.bytes;
        case SizeOp::equal: return size == compare.bytes;
        case SizeOp::greater_or_equal: return size >= compare.bytes;
        case SizeOp::greater: return size > compare.bytes;
    }
    return false;
}

bool in_date_range(std::int64_t time, const ResolvedDateRange& range) {
    return (!range.start || time >= *range.start) && (!range.end || time < *range.end);
}

// `file` and `media` are groups, while any other word must equal the kind itself. One matching
// item is enough, and an empty list matches nothing.
bool kind_matches(std::string_view kind, const std::vector<std::string>& items) {
    return std::any_of(items.begin(), items.end(), [&](const std::string& item) {
        if (item == "file") return kind != "folder";
        if (item == "media") return kind == "image" || kind == "audio" || kind == "video";
        return kind == item;
    });
}

// Whole path parts must match: `/a/b` is within `/a` but `/ab` is not, because a slash has to
// follow the prefix. The root already ends in its slash, so it needs its own test. Both keys
// should come from `folder_match_key`.
bool folder_key_within(std::string_view key, std::string_view wanted) {
    if (key == wanted) return true;
    return key.size() > wanted.size() && key.starts_with(wanted) && (key[wanted.size()] == '/' || wanted == "/");
}

std::string folder_match_key(std::string_view folder) {
    std::string key = fold_text(slashed(folder));
    // Empty text stays empty, while text of separators alone becomes `/` below, so no folder and
    // the root remain distinct.
    if (key.empty()) return key;
    while (!key.empty() && key.back() == '/') key.pop_back();
    return key.empty() ? std::string("/") : key;
}

ResolvedDateRange resolve_date_range(const DateFilter& filter, std::int64_t now, std::int32_t offset) {
    // Shifting by the offset first makes the division yield the local day: at 23:30 UTC with
    // offset 3600 that is already the next one.
    const std::int64_t local_day = floor_div(now + static_cast<std::int64_t>(offset) * 1000, kDayMs);
    const CalendarDate today = detail::civil_from_days(local_day);
    const std::int64_t t = local_midnight(today, offset);
    if (const auto* range = std::get_if<CalendarRange>(&filter)) {
        ResolvedDateRange out;
        if (range->from) out.start = local_midnight(*range->from, offset);
        // `to` names the last day included, so the exclusive end is the midnight after it.
        if (range->to) out.end = local_midnight(*range->to, offset) + kDayMs;
        return out;
    }
    switch (std::get<DatePreset>(filter)) {
        case DatePreset::today: return {t, t + kDayMs};
        case DatePreset::yesterday: return {t - kDayMs, t};
        case DatePreset::last7_days: return {t - 6 * kDayMs, t + kDayMs};
        case DatePreset::last30_days: return {t - 29 * kDayMs, t + kDayMs};
        case DatePreset::this_year:
            return {local_midnight({today.year, 1, 1}, offset), local_midnight({today.year + 1, 1, 1}, offset)};
        case DatePreset::this_week: {
            // 1970-01-01 was a Thursday: days since a Monday are (day + 3) mod 7.
            const std::int64_t since_monday = ((local_day + 3) % 7 + 7) % 7;
            const std::int64_t start = t - since_monday * kDayMs;
            return {start, start + 7 * kDayMs};
        }
    }
    return {};
}

// Children are tried in order until one settles the result; an empty `all_of` is true and an empty
// `any_of` false. A `negation` node must have a child, and only its first is read.
bool evaluate_query(const SearchCandidate& c, const QueryNode& node, std::int64_t now, std::int32_t offset) {
    switch (node.kind) {
        case QueryKind::term: return matches_text(c, node.text, true);
        case QueryKind::phrase: return matches_text(c, node.text, false);
        case QueryKind::kind: return kind_matches(c.kind, node.items);
        case QueryKind::ext: {
            // Only the entry's extension is lowered here; the node's items must already be lower
            // case, as `extension_list` stores them.
            const std::string ext = core::ascii_lower(c.extension);
            return std::find(node.items.begin(), node.items.end(), ext) != node.items.end();
        }
        case QueryKind::name: return contains_folded(c.name, fold_text(node.text));
        case QueryKind::tag: {
            const std::string wanted = fold_text(node.text);
            return std::any_of(c.tags.begin(), c.tags.end(),
                               [&](const std::string& tag) { return fold_text(tag) == wanted; });
        }
        case QueryKind::size: return size_matches(c.size, node.size);
        case QueryKind::modified: return matches_date(c.modified_ms, node.date, now, offset);
        case QueryKind::created: return matches_date(c.created_ms, node.date, now, offset);
        case QueryKind::folder: return folder_key_within(folder_match_key(c.folder), folder_match_key(node.text));
        case QueryKind::path: return contains_folded(slashed(c.path), fold_text(slashed(node.text)));
        case QueryKind::content: return c.content && contains_folded(*c.content, fold_text(node.text));
        case QueryKind::comment: return contains_folded(c.comment, fold_text(node.text));
        case QueryKind::hidden: return c.hidden == node.flag;
        case QueryKind::system: return c.system == node.flag;
        case QueryKind::all_of:
            return std::all_of(node.children.begin(), node.children.end(),
                               [&](const QueryNode& child) { return evaluate_query(c, child, now, offset); });
        case QueryKind::any_of:
            return std::any_of(node.children.begin(), node.children.end(),
                               [&](const QueryNode& child) { return evaluate_query(c, child, now, offset); });
        case QueryKind::negation: return !evaluate_query(c, node.children.front(), now, offset);
    }
    return false;
}

namespace {

// Two decimal digits, or "+" and one digit, at `at`.
std::optional<int> two_digits(std::string_view text, std::size_t at) {
    // Reads `at` and `at + 1` unchecked, so the caller must have tested the length.
    const char a = text[at];
    const char b = text[at + 1];
    if (!core::is_ascii_digit(b)) return std::nullopt;
    if (a == '+') return b - '0';
    if (!core::is_ascii_digit(a)) return std::nullopt;
    return (a - '0') * 10 + (b - '0');
}

}  // namespace

// Fields are read at fixed positions, and without a time part the result is the date's midnight.
// Nothing after the seconds is read, so the time counts as UTC.
std::optional<std::int64_t> parse_iso_date(std::string_view raw) {
    const std::string_view text = core::trim_blanks(raw);
    if (text.size() < 10) return std::nullopt;
    // A sign takes the place of the first year digit, leaving three, so month and day keep their
    // positions.
    const bool signed_year = text[0] == '+' || text[0] == '-';
    int year = 0;
    for (std::size_t i = signed_year ? 1 : 0; i < 4; ++i) {
        if (!core::is_ascii_digit(text[i])) return std::nullopt;
        year = year * 10 + (text[i] - '0');
    }
    if (text[0] == '-') year = -year;
    const auto month = two_digits(text, 5);
    const auto day = two_digits(text, 8);
    if (!month || !day) return std::nullopt;
    const CalendarDate date{year, *month, *day};
    if (!detail::is_valid_calendar_date(date)) return std::nullopt;
    std::int64_t hours = 0, minutes = 0, seconds = 0;
    if (text.size() >= 19 && (text[10] == 'T' || text[10] == ' ')) {
        const auto h = two_digits(text, 11);
        const auto m = two_digits(text, 14);
        const auto s = two_digits(text, 17);
        if (!h || !m || !s || *h > 23 || *m > 59 || *s > 59) return std::nullopt;
        hours = *h;
        minutes = *m;
        seconds = *s;
    }
    const std::int64_t epoch_seconds = detail::days_from_civil(date) * 86400 + hours * 3600 + minutes * 60 + seconds;
    return epoch_seconds * 1000;
}

}  // namespace tervane::search
