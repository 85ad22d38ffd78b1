#pragma once
// The search query language: free words, quoted phrases, name:value filters, AND/OR/NOT, a
// leading "-" for negation and parentheses, parsed into a tree or an error with its byte position.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "tervane/core/expected.hpp"

namespace tervane::search {

// Deeper parentheses or negations are refused, so parsing, evaluating and freeing a tree never
// exhaust the stack on hostile input.
inline constexpr std::size_t kMaxQueryNesting = 256;

struct QueryError {
    std::string message;
    std::size_t position = 0;  // byte offset into the query text

    // "<message> (at position <n>)"
    std::string detail() const;
    bool operator==(const QueryError&) const = default;
};

enum class SizeOp { less, less_or_equal, equal, greater_or_equal, greater };

struct SizeRange {
    std::uint64_t min = 0;
    std::uint64_t max = 0;  // inclusive
    bool operator==(const SizeRange&) const = default;
};
struct SizeCompare {
    SizeOp op = SizeOp::equal;
    std::uint64_t bytes = 0;
    bool operator==(const SizeCompare&) const = default;
};
using SizeFilter = std::variant<SizeRange, SizeCompare>;

enum class DatePreset { today, yesterday, last7_days, last30_days, this_year, this_week };

struct CalendarDate {
    int year = 1970;
    int month = 1;
    int day = 1;
    bool operator==(const CalendarDate&) const = default;
};
// Whole days, both ends inclusive; an absent end is open.
struct CalendarRange {
    std::optional<CalendarDate> from;
    std::optional<CalendarDate> to;
    bool operator==(const CalendarRange&) const = default;
};
using DateFilter = std::variant<DatePreset, CalendarRange>;

enum class QueryKind {
    term,
    phrase,
    kind,
    ext,
    name,
    tag,
    size,
    modified,
    created,
    folder,
    path,
    content,
    comment,
    hidden,
    system,
    all_of,
    any_of,
    negation,
};

// One node of a parsed query. Only the members of its kind carry meaning: `text` for the text
// filters, terms and phrases; `items` for kind and ext; `size`, `date` or `flag`; `children` for
// all_of and any_of (two or more) and negation (one).
struct QueryNode {
    QueryKind kind = QueryKind::term;
    std::string text;
    std::vector<std::string> items;
    SizeFilter size;
    DateFilter date;
    bool flag = false;
    std::vector<QueryNode> children;

    QueryNode() = default;
    QueryNode(QueryKind k, std::string t = {}) : kind(k), text(std::move(t)) {}
    QueryNode(const QueryNode&) = default;
    QueryNode(QueryNode&&) noexcept = default;
    QueryNode& operator=(const QueryNode&) = default;
    QueryNode& operator=(QueryNode&&) noexcept = default;
    // Frees the subtree without recursion.
    ~QueryNode();

    bool operator==(const QueryNode&) const = default;
};

// Nothing when the text holds no token (empty or blanks only). `match_any` joins adjacent
// terms with OR instead of AND.
core::Expected<std::optional<QueryNode>, QueryError> parse_search_query(std::string_view text, bool match_any);

// The canonical kind word of an alias ("Photos" gives image), or nothing.
std::optional<std::string> parse_kind_word(std::string_view word);

}  // namespace tervane::search
