/*
 * Reads index rows into matches and cuts the requested page from them. Ids come from select_ids in
 * ascending order, read_rows fetches their rows in chunks, and read_match turns each row into a
 * Match. answer_page then has page_places order the items and finishes the page's rows alone,
 * adding snippets and the fields parsed from metadata. The two key tests apart from that decide
 * scope and location on path keys. Database errors are turned into index errors and end the
 * reading at once.
 */
#include "index_query_rows.hpp"

#include <algorithm>
#include <span>
#include <variant>

#include <fmt/format.h>

#include "tervane/core/json.hpp"
#include "tervane/search/index_file_record.hpp"
#include "tervane/search/index_locations.hpp"
#include "tervane/search/query_evaluation.hpp"
#include "tervane/search/search_ordering.hpp"

namespace tervane::search::detail {

namespace sql = core::sqlite;

namespace {

// Gives nothing for a missing member, a member that is no string, or metadata that is no object,
// so the null value answer_page uses for empty or unreadable metadata needs no test of its own.
std::optional<std::string> string_member(const core::json::Value& metadata, std::string_view name) {
    if (!metadata.is_object()) return std::nullopt;
    const auto member = metadata.find(std::string(name));
    if (member == metadata.end() || !member->is_string()) return std::nullopt;
    return member->get<std::string>();
}

core::Result<void> bind_values(sql::Statement& statement, const std::vector<SqlValue>& values) {
    for (std::size_t i = 0; i < values.size(); ++i) {
        // SQLite numbers parameters from 1, so values[0] goes to the first "?" of the text.
        const int index = static_cast<int>(i + 1);
        auto bound = std::visit([&](const auto& value) { return statement.bind(index, value); }, values[i]);
        if (!bound) return core::unexpected(index_db_error(bound.error()));
    }
    return {};
}

}  // namespace

// SQLite's LIKE ignores ASCII case while host keys keep it, so the scope is confirmed on the keys.
bool in_scope(const IndexQuery& request, std::string_view path_key, std::string_view folder_key) {
    // An empty root list restricts nothing, even when all_indexed is false.
    if (request.all_indexed || request.scope_roots.empty()) return true;
    for (const auto& root : request.scope_roots) {
        const std::string key = index_path_key(root.path);
        if (folder_key == key) return true;
        // The root's own row is kept out here: for a recursive root /a, the row /a/b/c passes but
        // /a does not.
        if (root.recursive && path_key != key && key_within(path_key, key)) return true;
    }
    return false;
}

bool in_answered_location(const IndexQuery& request, std::string_view path_key) {
    // No list at all allows every row, while a list that is present but empty allows none.
    if (!request.location_keys) return true;
    for (const auto& key : *request.location_keys)
        if (key_within(path_key, key)) return true;
    return false;
}

SearchItem candidate_item(SearchCandidate&& candidate) {
    SearchItem item;
    item.path = std::move(candidate.path);
    item.name = std::move(candidate.name);
    item.folder = std::move(candidate.folder);
    item.kind = std::move(candidate.kind);
    item.extension = std::move(candidate.extension);
    item.comment = std::move(candidate.comment);
    item.size = candidate.size;
    item.modified_ms = candidate.modified_ms;
    item.created_ms = candidate.created_ms;
    item.tags = std::move(candidate.tags);
    item.hidden = candidate.hidden;
    item.system = candidate.system;
    return item;
}

// The column numbers are positions in kSelectRows, counted from 0, so a change to that list must
// be made here too.
std::optional<Match> read_match(sql::Statement& rows, const QueryNode* query, const IndexQuery& request) {
    SearchCandidate candidate;
    candidate.path = rows.column_text(1);
    candidate.name = rows.column_text(2);
    candidate.folder = rows.column_text(3);
    candidate.kind = rows.column_text(4);
    candidate.extension = rows.column_text(5);
    // A negative size is read as 0, as the SQL size conditions do; cast directly, -1 would become
    // the largest unsigned value.
    candidate.size = static_cast<std::uint64_t>(std::max<std::int64_t>(0, rows.column_int64(6)));
    // A null time stays unset, which keeps it apart from a stored 0.
    if (!rows.column_is_null(7)) candidate.created_ms = rows.column_int64(7);
    if (!rows.column_is_null(8)) candidate.modified_ms = rows.column_int64(8);
    // Tags that cannot be parsed count as none, so one bad row does not fail the search.
    if (const std::string tags = rows.column_text(10); tags != "[]")
        candidate.tags = parse_tags_json(tags).value_or(std::vector<std::string>{});
    candidate.comment = rows.column_text(11);
    candidate.hidden = rows.column_int64(12) != 0;
    candidate.system = rows.column_int64(13) != 0;
    candidate.content = rows.column_optional_text(15);
    // The test comes before the moves below, which empty the candidate's texts.
    if (query && !evaluate_query(candidate, *query, request.now, request.utc_offset)) return std::nullopt;

    Match match;
    // Taken out first, because candidate_item consumes the candidate and does not carry its
    // content over.
    match.content = std::move(candidate.content);
    match.item = candidate_item(std::move(candidate));
    SearchItem& item = match.item;
    item.content_indexed = rows.column_int64(14) != 0;
    item.indexed = true;
    match.metadata = rows.column_text(9);
    return match;
}

PagePlaces page_places(std::span<const SearchItem> items, const IndexQuery& request) {
    PagePlaces out;
    const std::uint64_t limit = std::max<std::uint64_t>(request.limit, 1);
    out.begin = static_cast<std::size_t>(std::min<std::uint64_t>(request.offset, items.size()));
    // With 10 items, offset 8 and limit 5, begin is 8 and end is 8 + min(5, 2) = 10. Since begin
    // never passes the item count, the subtraction cannot wrap; an offset past the end gives an
    // empty page.
    out.end = out.begin + static_cast<std::size_t>(std::min<std::uint64_t>(limit, items.size() - out.begin));
    out.order = search_item_order(items, request.sort_key, request.sort_dir, out.end);
    return out;
}

IndexQueryResult answer_page(std::vector<Match>& matches, std::uint64_t total, const IndexQuery& request) {
    IndexQueryResult result;
    result.total = total;
    std::vector<SearchItem> items;
    items.reserve(matches.size());
    // Only the item is moved out; content and metadata stay in the match at the same index, so
    // order[i] serves both lists.
    for (auto& match : matches) items.push_back(std::move(match.item));
    const auto [begin, end, order] = page_places(items, request);
    const auto terms = request.query ? collect_highlight_terms(*request.query) : std::vector<std::string>{};
    for (std::size_t i = begin; i < end; ++i) {
        SearchItem& item = items[order[i]];
        const Match& match = matches[order[i]];
        if (match.content) item.snippet = build_snippet(*match.content, terms);
        // Most rows hold no metadata, whose parsing would cost more than the rest of the row.
        const auto parsed = match.metadata == "{}" ? core::json::Value()
                                                   : core::json::parse(match.metadata).value_or(core::json::Value());
        item.kind_label = string_member(parsed, "kindLabel");
        item.mime = string_member(parsed, "mime");
        const auto taken = string_member(parsed, "dateTaken");
        const auto taken_ms = taken ? parse_iso_date(*taken) : std::nullopt;
        // Without a readable date taken, the modified time stands in, which may itself be unset.
        item.taken_ms = taken_ms ? taken_ms : item.modified_ms;
        result.items.push_back(std::move(item));
    }
    return result;
}

core::Result<void> bind_text(sql::Statement& statement, const std::vector<std::string>& parameters) {
    for (std::size_t i = 0; i < parameters.size(); ++i)
        if (auto bound = statement.bind(static_cast<int>(i + 1), parameters[i]); !bound)
            return core::unexpected(index_db_error(bound.error()));
    return {};
}

core::Result<std::vector<std::int64_t>> select_ids(sql::Database& db, std::string_view text,
                                                   const std::vector<SqlValue>& parameters) {
    TRY(auto select, checked(db.prepare(text)));
    TRY_VOID(bind_values(select, parameters));
    std::vector<std::int64_t> ids;
    while (true) {
        TRY(bool row, checked(select.step()));
        if (!row) break;
        ids.push_back(select.column_int64(0));
    }
    // read_rows relies on ascending ids, and a statement without ORDER BY promises no order.
    if (!std::is_sorted(ids.begin(), ids.end())) std::sort(ids.begin(), ids.end());
    return ids;
}

// A statement lists a few hundred ids (numbers the database gave, written into the text): a
// statement per row costs several times more than the reading.
constexpr std::size_t kRowsPerRead = 500;

core::Result<std::vector<Match>> read_rows(sql::Database& db, const std::vector<std::int64_t>& ids,
                                           const IndexQuery& request) {
    std::vector<Match> matches;
    matches.reserve(ids.size());
    // 1200 ids are read as 500, 500 and 200. Each chunk is ordered by id and the ids ascend, so
    // the joined result is in id order too. Without ids no statement is run, and an id whose row
    // is gone is simply absent from the result.
    for (std::size_t first = 0; first < ids.size(); first += kRowsPerRead) {
        const auto chunk = std::span(ids).subspan(first, std::min(kRowsPerRead, ids.size() - first));
        TRY(auto select, checked(db.prepare(
                             fmt::format("{} WHERE f.id IN ({}) ORDER BY f.id", kSelectRows, fmt::join(chunk, ",")))));
        while (true) {
            TRY(bool row, checked(select.step()));
            if (!row) break;
            // The null query accepts each row, as the ids were already decided on.
            if (auto found = read_match(select, nullptr, request)) matches.push_back(std::move(*found));
        }
    }
    return matches;
}

}  // namespace tervane::search::detail
