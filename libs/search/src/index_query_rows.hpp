#pragma once
// Reading index rows as the search answers them, and answering a page of them in order.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "index_query_exact.hpp"
#include "tervane/core/sqlite.hpp"
#include "tervane/search/index_file_record.hpp"
#include "tervane/search/index_query.hpp"
#include "tervane/search/query_evaluation.hpp"

namespace tervane::search::detail {

// Every column a row is answered with, as read_match reads them; `f` is the files table.
inline constexpr std::string_view kSelectRows =
    "SELECT f.id, f.path, f.name, f.folder, f.kind, f.extension, f.size, f.created_ms, f.modified_ms,\n"
    "    f.metadata_json, f.tags_json, f.comment, f.hidden, f.system,\n"
    "    f.content_indexed, f.content_text, f.path_key, f.folder_key\n"
    "FROM files f";

// One matching row as it is answered, with what only the page's rows need beside it.
struct Match {
    SearchItem item;
    std::optional<std::string> content;
    std::string metadata;
};

// The request's scope roots hold the row of these keys (its path's and its folder's).
bool in_scope(const IndexQuery& request, std::string_view path_key, std::string_view folder_key);

// The row of this path key lies in a location the request may answer from.
bool in_answered_location(const IndexQuery& request, std::string_view path_key);

// The answer row of what the evaluator decided on, its texts moved.
SearchItem candidate_item(SearchCandidate&& candidate);

// Reads the row the statement stands on (columns as in kSelectRows) as a candidate, and
// answers it when it matches (always when `query` is null).
std::optional<Match> read_match(core::sqlite::Statement& rows, const QueryNode* query, const IndexQuery& request);

// Where the request's page falls among `items` in its order: the items at `order[begin]` up to,
// not including, `order[end]`; only as much is ordered as the page needs.
struct PagePlaces {
    std::size_t begin = 0;
    std::size_t end = 0;
    std::vector<std::size_t> order;
};
PagePlaces page_places(std::span<const SearchItem> items, const IndexQuery& request);

// Orders the matches and answers the page of them. `total` counts every match, of which
// `matches` holds at least all that can come first (in the order they were read).
IndexQueryResult answer_page(std::vector<Match>& matches, std::uint64_t total, const IndexQuery& request);

template <class T>
core::Result<T> checked(core::sqlite::Result<T> result) {
    if (!result) return core::unexpected(index_db_error(result.error()));
    return std::move(result).value();
}

core::Result<void> bind_text(core::sqlite::Statement& statement, const std::vector<std::string>& parameters);

// The first column of every row the statement selects, in ascending order.
core::Result<std::vector<std::int64_t>> select_ids(core::sqlite::Database& db, std::string_view text,
                                                   const std::vector<SqlValue>& parameters);

// The rows of the ids (ascending), read a few hundred per statement, in id order.
core::Result<std::vector<Match>> read_rows(core::sqlite::Database& db, const std::vector<std::int64_t>& ids,
                                           const IndexQuery& request);

}  // namespace tervane::search::detail
