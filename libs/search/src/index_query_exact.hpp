#pragma once
// A search's whole condition in SQL, for the queries whose every test the database can make
// exactly as the evaluator would: then the matches are counted and put in order by the database
// instead of being read and decided one by one.

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "tervane/search/index_query.hpp"

namespace tervane::search::detail {

using SqlValue = std::variant<std::string, std::int64_t>;

// A piece of SQL with its "?" parameters in the order they stand in the text.
struct SqlPart {
    std::string text;
    std::vector<SqlValue> parameters;
};

// Every match passes both and is left out when it is a hidden or system row the flags exclude;
// the row ids are `f.rowid` in each.
struct ExactCondition {
    std::optional<std::string> match;  // MATCH text over files_fts
    std::optional<SqlPart> row;        // over the columns of `files f`
    bool without_hidden = false;
    bool without_system = false;
    // Quoted phrases with blanks, matched above without the tags (whose joined text a phrase
    // could span): the condition holds only while no row's tags hold one of them.
    std::vector<std::string> tag_probes;
};

// The text as one quoted full-text phrase, its quotes doubled.
std::string match_phrase(std::string_view folded);

// Nothing when some part of the query needs the evaluator (a phrase, a short term, a name,
// tag, folder, path, comment or content filter, or full text that is not available).
std::optional<ExactCondition> exact_condition(const IndexQuery& request, bool fts_available);

}  // namespace tervane::search::detail
