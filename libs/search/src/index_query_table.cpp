#include "index_query_table.hpp"

#include <algorithm>
#include <functional>

#include "index_query_exact.hpp"
#include "index_query_rows.hpp"
#include "name_table_query.hpp"
#include "tervane/core/unicode_text.hpp"
#include "tervane/search/index_locations.hpp"
#include "tervane/search/search_ordering.hpp"

namespace tervane::search::detail {
namespace {

namespace sql = core::sqlite;

// Shorter texts cannot be looked up in a trigram index.
constexpr std::size_t kMinFullTextText = 3;

// The scope test of the database's way, made once per folder: a root's own entries, and for a
// recursive root every entry below it. The rows of a folder are its entries, so a row lies
// below a root exactly when its folder is the root or lies below it (the root's own row, in the
// folder above, is not below it).
RowSet in_scope(const NameTable& table, const IndexQuery& request) {
    std::vector<std::string> keys;
    keys.reserve(request.scope_roots.size());
    for (const auto& root : request.scope_roots) keys.push_back(index_path_key(root.path));
    return table.in_folders([&](std::string_view folder_key, std::string_view) {
        for (std::size_t i = 0; i < keys.size(); ++i)
            if (folder_key == keys[i] || (request.scope_roots[i].recursive && key_within(folder_key, keys[i])))
                return true;
        return false;
    });
}

// The rows in or below the answered locations: those whose folder lies within one, and each
// location's own row.
core::Result<RowSet> in_locations(sql::Database& db, const NameTable& table, const std::vector<std::string>& keys) {
    RowSet rows = table.in_folders([&](std::string_view folder_key, std::string_view) {
        return std::any_of(keys.begin(), keys.end(),
                           [&](const std::string& key) { return key_within(folder_key, key); });
    });
    for (const auto& key : keys) {
        TRY(auto own, select_ids(db, "SELECT id FROM files WHERE path_key = ?1", {key}));
        for (const auto id : own)
            if (const auto row = table.row_of(id)) rows.insert(*row);
    }
    return rows;
}

// Each row's sort key as a number in the key's order: the folded name, kind and folded folder
// by their ranks, sizes as they are, times (absent ones as 0) with the sign bit turned so that
// negative times come first. Nothing for the tags, which the table does not hold.
std::optional<std::function<std::uint64_t(std::size_t)>> order_key(const NameTable& table, std::string_view key) {
    const auto time = [](std::optional<std::int64_t> at) {
        return static_cast<std::uint64_t>(at.value_or(0)) ^ (std::uint64_t{1} << 63);
    };
    if (orders_by_folded_name(key)) return [&table](std::size_t row) { return std::uint64_t{table.name_rank(row)}; };
    if (key == "size") return [&table](std::size_t row) { return table.size(row); };
    if (key == "kind") return [&table](std::size_t row) { return std::uint64_t{table.kind_rank(row)}; };
    if (key == "path") return [&table](std::size_t row) { return std::uint64_t{table.folder_rank(row)}; };
    if (key == "modified") return [&table, time](std::size_t row) { return time(table.modified(row)); };
    if (key == "created") return [&table, time](std::size_t row) { return time(table.created(row)); };
    return std::nullopt;
}

// The matches that can take the first `need` places: every match whose key comes no later than
// the need-th one's, so the page's order among them (ties go to the folded path) is decided by
// the answer's own ordering. Ids ascending.
std::vector<std::int64_t> first_by_key(const NameTable& table, const RowSet& rows, std::size_t need, bool descending,
                                       const std::function<std::uint64_t(std::size_t)>& key) {
    std::vector<std::size_t> matches;
    std::vector<std::uint64_t> keys;
    matches.reserve(rows.count());
    keys.reserve(rows.count());
    rows.visit_ascending([&](std::size_t row) {
        matches.push_back(row);
        keys.push_back(key(row));
        return true;
    });
    std::vector<std::uint64_t> sorted = keys;
    const auto nth = sorted.begin() + static_cast<std::ptrdiff_t>(need - 1);
    if (descending)
        std::nth_element(sorted.begin(), nth, sorted.end(), std::greater<>());
    else
        std::nth_element(sorted.begin(), nth, sorted.end());
    const std::uint64_t last = *nth;
    std::vector<std::int64_t> ids;
    for (std::size_t i = 0; i < matches.size(); ++i)
        if (descending ? keys[i] >= last : keys[i] <= last) ids.push_back(table.id(matches[i]));
    return ids;
}

std::vector<std::int64_t> all_ids(const NameTable& table, const RowSet& rows) {
    std::vector<std::int64_t> ids;
    ids.reserve(rows.count());
    rows.visit_ascending([&](std::size_t row) {
        ids.push_back(table.id(row));
        return true;
    });
    return ids;
}

}  // namespace

core::Result<std::optional<IndexQueryResult>> run_from_name_table(sql::Database& db, const NameTable& table,
                                                                  const IndexQuery& request, bool fts_available) {
    // As the database's way: content is found through its full-text column.
    const ContentLookup content =
        [&](std::string_view folded) -> core::Result<std::optional<std::vector<std::int64_t>>> {
        if (!fts_available || core::code_point_count(folded) < kMinFullTextText || core::trim_blanks(folded).empty())
            return std::nullopt;
        TRY(auto ids, select_ids(db, "SELECT rowid FROM files_fts WHERE files_fts MATCH ?1",
                                 {"{content} : " + match_phrase(folded)}));
        return std::optional(std::move(ids));
    };
    TRY(auto matched, match_in_table(table, request.query, content, request.now, request.utc_offset));
    if (!matched) return std::nullopt;
    RowSet rows = std::move(*matched);
    if (!request.include_hidden) rows.remove(table.hidden());
    if (!request.include_system) rows.remove(table.system());
    if (!request.all_indexed && !request.scope_roots.empty()) rows &= in_scope(table, request);
    if (request.location_keys) {
        TRY(auto located, in_locations(db, table, *request.location_keys));
        rows &= located;
    }
    // The cap keeps the matches a reading in id order would meet first.
    if (rows.count() > kMaxIndexMatches) rows.keep_first(kMaxIndexMatches);

    const std::uint64_t total = rows.count();
    const std::uint64_t limit = std::max<std::uint64_t>(request.limit, 1);
    if (request.offset >= total) return IndexQueryResult{{}, total};
    const std::uint64_t need = request.offset + std::min(limit, total - request.offset);
    const auto key = order_key(table, request.sort_key);
    const auto ids = key ? first_by_key(table, rows, static_cast<std::size_t>(need),
                                        is_descending_sort(request.sort_dir), *key)
                         : all_ids(table, rows);
    TRY(auto matches, read_rows(db, ids, request));
    return answer_page(matches, total, request);
}

}  // namespace tervane::search::detail
