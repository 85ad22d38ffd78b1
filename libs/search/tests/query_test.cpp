/*
 * Tests the query parser on its grammar, its nesting limit and its kind words. parsed() turns a
 * result into one string, be it a description of the tree, the error text or nothing, so that a
 * table of queries and expected strings can check all three outcomes alike.
 */
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "query_describe.hpp"
#include "tervane/search/query.hpp"

namespace tervane::search {
namespace {

std::string parsed(std::string_view text, bool match_any = false) {
    auto result = parse_search_query(text, match_any);
    if (!result) return "error: " + result.error().detail();
    return *result ? test::describe(**result) : "nothing";
}

// The grammar's case table, shared with the page's own parser so the two cannot drift apart.
nlohmann::json grammar_cases() {
    const char* source = std::getenv("TERVANE_TEST_SOURCE_DIR");
    // Without the variable the path starts at the working directory. A missing file leaves the
    // text empty, and nlohmann::json::parse throws on that, which fails the test.
    std::ifstream in(std::filesystem::path(source ? source : ".") / "tests" / "data" / "query_grammar.json",
                     std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return nlohmann::json::parse(text.str());
}

TEST(QueryParser, AnswersEveryCaseOfTheSharedTable) {
    const auto cases = grammar_cases();
    ASSERT_GT(cases.size(), 0U);
    for (const auto& c : cases) {
        const auto query = c.at("query").get<std::string>();
        EXPECT_EQ(parsed(query, c.value("matchAny", false)), c.at("expect").get<std::string>()) << query;
    }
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
    // Positions count from 0: the bracket one past the limit is character 256, and NOT with its
    // blank gives 4 times 256, or 1024.
    EXPECT_EQ(parsed(nested("(", kMaxQueryNesting + 1, ")")), "error: Query is nested too deeply. (at position 256)");
    EXPECT_TRUE(parse_search_query(nested("NOT ", kMaxQueryNesting, ""), false).has_value());
    EXPECT_EQ(parsed(nested("NOT ", kMaxQueryNesting + 1, "")),
              "error: Query is nested too deeply. (at position 1024)");
    // The minus goes in right before the x, after 256 NOTs, and counts as one more negation
    // against the same limit.
    EXPECT_EQ(parsed(nested("NOT ", kMaxQueryNesting, "").insert(4 * kMaxQueryNesting, "-")),
              "error: Query is nested too deeply. (at position 1024)");
    // Hostile depths end in the error, not in a stack overflow.
    EXPECT_FALSE(parse_search_query(nested("(", 100000, ")"), false).has_value());
    EXPECT_FALSE(parse_search_query(nested("NOT ", 100000, ""), true).has_value());
}

TEST(QueryParser, FreesADeepTreeWithoutRecursion) {
    // Built by hand from the leaf up, as the parser would refuse this depth. The tree is freed
    // when root goes out of scope, where a recursive destructor would need 200000 nested calls.
    QueryNode root(QueryKind::term, "x");
    for (int i = 0; i < 200000; ++i) {
        QueryNode parent(QueryKind::negation);
        parent.children.push_back(std::move(root));
        root = std::move(parent);
    }
    SUCCEED();
}

TEST(QueryParser, KindWordsAcceptTheirAliases) {
    // Words are trimmed and matched whatever their case; a word outside the list gives no kind
    // rather than other.
    EXPECT_EQ(parse_kind_word("  Pictures "), "image");
    EXPECT_EQ(parse_kind_word("DIRECTORIES"), "folder");
    EXPECT_EQ(parse_kind_word("unknown"), "other");
    EXPECT_EQ(parse_kind_word("pdf"), std::nullopt);
}

}  // namespace
}  // namespace tervane::search
