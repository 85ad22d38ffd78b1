#pragma once
// Deciding a query over the rows of a name table, a test at a time over every row.

#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "name_table.hpp"
#include "tervane/core/error.hpp"
#include "tervane/search/query.hpp"

namespace tervane::search::detail {

// The ids of the rows whose indexed content holds the folded text, from the full text; nothing
// when the full text cannot answer it (a text too short for it, or no full text).
using ContentLookup = std::function<core::Result<std::optional<std::vector<std::int64_t>>>(std::string_view folded)>;

// The rows the query (null: every row) matches as the evaluator decides them at `now` and
// `utc_offset`, or nothing when the query holds a test the table cannot make (a path, a text
// with a separator) or content the lookup cannot answer. Content is looked up only when some
// row has any.
core::Result<std::optional<RowSet>> match_in_table(const NameTable& table, const QueryNode* query,
                                                   const ContentLookup& content, std::int64_t now,
                                                   std::int32_t utc_offset);

}  // namespace tervane::search::detail
