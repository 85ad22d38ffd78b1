#include <string>

#include <gtest/gtest.h>

#include "query_describe.hpp"
#include "tervane/search/query.hpp"

namespace tervane::search {
namespace {

std::string parsed(std::string_view text, bool match_any = false) {
    auto result = parse_search_query(text, match_any);
    if (!result) return "error: " + result.error().detail();
    return *result ? test::describe(**result) : "nothing";
}

struct Case {
    std::string_view query;
    std::string_view expected;
    bool match_any = false;
};

constexpr Case kTrees[] = {
    {"", "nothing"},
    {" \t\u00a0 ", "nothing"},
    {"-", "Term(-)"},
    {"a b OR c", "Or[And[Term(a),Term(b)],Term(c)]"},
    {"a b AND c", "Or[Term(a),And[Term(b),Term(c)]]", true},
    {"a OR b OR c", "Or[Term(a),Term(b),Term(c)]"},
    {"(a OR b) OR c", "Or[Or[Term(a),Term(b)],Term(c)]"},
    {"NOT a b", "And[Not[Term(a)],Term(b)]"},
    {"NOT NOT a", "Not[Not[Term(a)]]"},
    {"a Or b oR c", "Or[Term(a),Term(b),Term(c)]"},
    {"a AND b and c", "And[Term(a),Term(b),Term(c)]"},
    {"o\\r", "Term(or)"},
    {"an\\d no\\t", "And[Term(and),Term(not)]"},
    {"\"or\"", "Phrase(or)"},
    {"-or", "Not[Term(or)]"},
    {"-old report", "And[Not[Term(old)],Term(report)]"},
    {"--x", "Not[Term(-x)]"},
    {"\"a\"b", "And[Phrase(a),Term(b)]"},
    {"\"a\\tb\\\"c\\\\\"", "Phrase(a\tb\"c\\)"},
    {"foo(bar)", "And[Term(foo),Term(bar)]"},
    {"foo\\(bar", "Term(foo(bar)"},
    {"Kind:IMAGE", "Kind(image)"},
    {"-KIND:image", "Not[Kind(image)]"},
    {"kind:Images,photos,zip", "Kind(image,image,archive)"},
    {"type:image,video", "Kind(image,video)"},
    {"type:image,pdf", "Ext(image,pdf)"},
    {"type:c++", "Ext(c++)"},
    {"ext:.JPG,..png", "Ext(jpg,png)"},
    {"12:30 :x a\\:b", "And[Term(12:30),Term(:x),Term(a:b)]"},
    {"name:\"annual budget\"", "Name(annual budget)"},
    {"-name:\"annual budget\"", "And[Not[Name(\"annual)],Term(budget\")]"},
    {"NOT name:\"annual budget\"", "Not[Name(annual budget)]"},
    {"size:>=1.5MB", "Size(op3 1572864)"},
    {"size:1,024", "Size(op2 1024)"},
    {"size:1.5KB size:0.4 size:2,048 size::7", "And[Size(op2 1536),Size(op2 0),Size(op2 2048),Size(op2 7)]"},
    {"size:1MB..", "Size(1048576..18446744073709551615)"},
    {"size:..", "Size(0..18446744073709551615)"},
    {"size:16EB", "error: Unknown size unit \"eb\". Use B, KB, MB, GB or TB. (at position 0)"},
    {"size:16777216TB", "Size(op2 18446744073709551615)"},
    {"modified:Today", "Modified(preset0)"},
    {"modified:>2024-02-28", "Modified(2024-02-29..)"},
    {"modified:<2024-03-01", "Modified(..2024-02-29)"},
    {"modified:2024-1-5", "Modified(2024-01-05..2024-01-05)"},
    {"created:+2024-+3-010..", "Created(2024-03-10..)"},
    {"created:..", "Created(..)"},
    {"modified:last-30-days created:this-week", "And[Modified(preset3),Created(preset5)]"},
    {"hidden:Yes system:exclude", "And[Hidden(true),System(false)]"},
    {"folder:docs/ folder:/ path:/ path:\\\\", "And[Folder(docs),Folder(/),Path(/),Path()]"},
    {"content:x comment:y tag:Work", "And[Content(x),Comment(y),Tag(Work)]"},
};

TEST(QueryParser, BuildsTheTreesOfTheLanguage) {
    for (const auto& c : kTrees) EXPECT_EQ(parsed(c.query, c.match_any), c.expected) << c.query;
}

constexpr Case kErrors[] = {
    {"OR a", "Operator needs a term before it. (at position 0)"},
    {"a OR", "OR needs a term after it. (at position 2)"},
    {"a OR OR b", "OR needs a term after it. (at position 2)"},
    {"a AND )", "AND needs a term after it. (at position 2)"},
    {"NOT", "NOT needs a term after it. (at position 0)"},
    {"(NOT )", "NOT needs a term after it. (at position 1)"},
    {"NOT OR a", "Operator needs a term before it. (at position 4)"},
    {"(", "Expected a search term. (at position 0)"},
    {"a ()", "Empty parentheses in query. (at position 2)"},
    {"x (a", "Missing closing parenthesis. (at position 2)"},
    {"a)", "Unexpected closing parenthesis. (at position 1)"},
    {"a \"\"", "Empty phrase in query. (at position 2)"},
    {"ab\\", "Query ends with an incomplete escape. (at position 2)"},
    {"\"ab\\", "Query ends with an incomplete escape. (at position 3)"},
    {"x \"ab", "Unterminated quote in query. (at position 2)"},
    {"name:\"a\"b", "Unexpected characters after quoted value. (at position 5)"},
    {"kind: image", "Filter \"kind:\" needs a value. (at position 0)"},
    {"kind:image,", "Unknown kind \"\". (at position 0)"},
    {"kind:pdf", "Unknown kind \"pdf\". (at position 0)"},
    {"ext:tar.gz", "Invalid extension \"tar.gz\". (at position 0)"},
    {"note:x", "Unknown filter \"note:\". Use quotes to search for literal text containing a colon. (at position 0)"},
    {"note:\"x\"", "Unknown filter \"note:\". (at position 0)"},
    {"size:10xb", "Unknown size unit \"xb\". Use B, KB, MB, GB or TB. (at position 0)"},
    {"size:5MB..1MB", "Size range start must be smaller than its end. (at position 0)"},
    {"size:99999999TB", "Size value is too large. (at position 0)"},
    {"size:>", "Size value is empty. (at position 0)"},
    {"size:1.2.3", "Invalid size value \"1.2.3\". (at position 0)"},
    {"size:MB", "Invalid size value \"MB\". (at position 0)"},
    {"modified:2023-02-29",
     "Invalid date \"2023-02-29\". Use YYYY-MM-DD or today/yesterday/last7days/last30days/thisyear. (at position 0)"},
    {"modified:=2024-01-01",
     "Invalid date \"=2024-01-01\". Use YYYY-MM-DD or today/yesterday/last7days/last30days/thisyear. (at position 0)"},
    {"modified:2024-12-31..2024-01-01", "Date range start must be before its end. (at position 0)"},
    {"hidden:maybe", "Expected true/false for filter value (got \"maybe\"). (at position 0)"},
    // Positions are bytes: "é" and "日本" take 2 and 6 of them.
    {"é -kind:x", "Unknown kind \"x\". (at position 3)"},
    {"日本 OR", "OR needs a term after it. (at position 7)"},
    {"日本 \"x", "Unterminated quote in query. (at position 7)"},
};

TEST(QueryParser, ReportsEachErrorAtItsBytePosition) {
    for (const auto& c : kErrors)
        EXPECT_EQ(parsed(c.query, c.match_any), std::string("error: ") + std::string(c.expected)) << c.query;
}

TEST(QueryParser, RefusesNestingPastTheLimitAtTheOperatorThatPassesIt) {
    const auto nested = [](std::string_view open, std::size_t depth, std::string_view close) {
        std::string text;
        for (std::size_t i = 0; i < depth; ++i) text += open;
        text += "x";
        for (std::size_t i = 0; i < depth && !close.empty(); ++i) text += close;
        return text;
    };
    EXPECT_TRUE(parse_search_query(nested("(", kMaxQueryNesting, ")"), false).has_value());
    EXPECT_EQ(parsed(nested("(", kMaxQueryNesting + 1, ")")), "error: Query is nested too deeply. (at position 256)");
    EXPECT_TRUE(parse_search_query(nested("NOT ", kMaxQueryNesting, ""), false).has_value());
    EXPECT_EQ(parsed(nested("NOT ", kMaxQueryNesting + 1, "")),
              "error: Query is nested too deeply. (at position 1024)");
    EXPECT_EQ(parsed(nested("NOT ", kMaxQueryNesting, "").insert(4 * kMaxQueryNesting, "-")),
              "error: Query is nested too deeply. (at position 1024)");
    // Hostile depths end in the error, not in a stack overflow.
    EXPECT_FALSE(parse_search_query(nested("(", 100000, ")"), false).has_value());
    EXPECT_FALSE(parse_search_query(nested("NOT ", 100000, ""), true).has_value());
}

TEST(QueryParser, FreesADeepTreeWithoutRecursion) {
    QueryNode root(QueryKind::term, "x");
    for (int i = 0; i < 200000; ++i) {
        QueryNode parent(QueryKind::negation);
        parent.children.push_back(std::move(root));
        root = std::move(parent);
    }
    SUCCEED();
}

TEST(QueryParser, KindWordsAcceptTheirAliases) {
    EXPECT_EQ(parse_kind_word("  Pictures "), "image");
    EXPECT_EQ(parse_kind_word("DIRECTORIES"), "folder");
    EXPECT_EQ(parse_kind_word("unknown"), "other");
    EXPECT_EQ(parse_kind_word("pdf"), std::nullopt);
}

}  // namespace
}  // namespace tervane::search
