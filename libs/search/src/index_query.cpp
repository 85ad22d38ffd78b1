#include "tervane/search/index_query.hpp"

#include <algorithm>
#include <iterator>
#include <span>
#include <variant>

#include "index_query_exact.hpp"

#include <fmt/format.h>

#include "tervane/core/json.hpp"
#include "tervane/core/unicode_text.hpp"
#include "tervane/search/fold_text.hpp"
#include "tervane/search/index_file_record.hpp"
#include "tervane/search/index_locations.hpp"
#include "tervane/search/query_evaluation.hpp"
#include "tervane/search/search_ordering.hpp"

namespace tervane::search {
namespace {

namespace sql = core::sqlite;

// Shorter full-text terms cannot narrow a trigram index.
constexpr std::size_t kMinFullTextTerm = 3;

constexpr std::string_view kSelectRows =
    "SELECT f.id, f.path, f.name, f.folder, f.kind, f.extension, f.size, f.created_ms, f.modified_ms,\n"
    "    f.metadata_json, f.tags_json, f.comment, f.hidden, f.system,\n"
    "    f.content_indexed, f.content_text, f.path_key, f.folder_key\n"
    "FROM files f";
constexpr std::string_view kFullTextJoin = " JOIN files_fts ON files_fts.rowid = f.id";

// The MATCH text of the AND-chain terms, or nothing when no term can narrow the search.
std::optional<std::string> match_text(const QueryNode& query) {
    std::vector<std::string> quoted;
    bool kept_any = false;
    for (const auto& term : collect_fts_terms(query)) {
        const std::string folded = fold_text(term);
        if (core::code_point_count(folded) < kMinFullTextTerm) continue;
        kept_any = true;
        std::string doubled;
        for (char c : folded) {
            doubled.push_back(c);
            if (c == '"') doubled.push_back('"');
        }
        if (core::trim_blanks(doubled).empty()) continue;
        quoted.push_back("\"" + doubled + "\"");
    }
    if (!kept_any || quoted.empty()) return std::nullopt;
    return fmt::format("{}", fmt::join(quoted, " AND "));
}

// The key as a LIKE pattern that matches only itself: the escape character and the wildcards
// inside it are escaped.
std::string like_literal(std::string_view key) {
    std::string out;
    for (char c : key) {
        if (c == '\\' || c == '%' || c == '_') out.push_back('\\');
        out.push_back(c);
    }
    return out;
}

// Rows strictly below the key: a root that ends in "/" needs at least one more character.
std::string below_pattern(std::string_view key) { return like_literal(key) + (key.ends_with('/') ? "_%" : "/%"); }

struct Statement {
    std::string text;
    std::vector<std::string> parameters;
};

// The kind and extension filters every match must pass (reached through AND nodes only) as SQL
// conditions, so rows that cannot match are never read; the evaluator still decides each row.
void add_narrowing(const QueryNode& node, Statement& statement, std::vector<std::string>& conditions) {
    if (node.kind == QueryKind::all_of) {
        for (const auto& child : node.children) add_narrowing(child, statement, conditions);
        return;
    }
    if (node.kind != QueryKind::kind && node.kind != QueryKind::ext) return;
    std::vector<std::string> values;
    if (node.kind == QueryKind::ext) {
        values = node.items;
    } else {
        for (const auto& item : node.items) {
            if (item == "file") return;  // every kind but folder: too wide to narrow by
            if (item == "media")
                values.insert(values.end(), {"image", "audio", "video"});
            else
                values.push_back(item);
        }
    }
    if (values.empty()) return;
    std::vector<std::string> placeholders;
    for (auto& value : values) {
        statement.parameters.push_back(std::move(value));
        placeholders.push_back(fmt::format("?{}", statement.parameters.size()));
    }
    // SQLite's lower() folds ASCII letters only, as the evaluator's extension test does.
    conditions.push_back(fmt::format("{} IN ({})", node.kind == QueryKind::ext ? "lower(f.extension)" : "f.kind",
                                     fmt::join(placeholders, ", ")));
}

Statement build_statement(const IndexQuery& request, const std::optional<std::string>& match) {
    Statement statement{std::string(kSelectRows), {}};
    std::vector<std::string> conditions;
    if (match) {
        statement.text += kFullTextJoin;
        statement.parameters.push_back(*match);
        conditions.push_back("files_fts MATCH ?1");
    }
    if (request.query) add_narrowing(*request.query, statement, conditions);
    if (!request.include_hidden) conditions.push_back("f.hidden = 0");
    if (!request.include_system) conditions.push_back("f.system = 0");
    if (!request.all_indexed && !request.scope_roots.empty()) {
        std::vector<std::string> clauses;
        for (const auto& root : request.scope_roots) {
            const std::string key = index_path_key(root.path);
            const std::size_t n = statement.parameters.size() + 1;
            statement.parameters.push_back(key);
            if (root.recursive) {
                statement.parameters.push_back(below_pattern(key));
                clauses.push_back(fmt::format(
                    "(f.folder_key = ?{0} OR f.folder_key LIKE ?{1} ESCAPE '\\' OR f.path_key LIKE ?{1} ESCAPE '\\')",
                    n, n + 1));
            } else {
                clauses.push_back(fmt::format("f.folder_key = ?{}", n));
            }
        }
        conditions.push_back(fmt::format("({})", fmt::join(clauses, " OR ")));
    }
    if (!conditions.empty()) statement.text += fmt::format(" WHERE {}", fmt::join(conditions, " AND "));
    statement.text += " ORDER BY f.id ASC";
    return statement;
}

// SQLite's LIKE ignores ASCII case while host keys keep it, so the scope is confirmed on the keys.
bool in_scope(const IndexQuery& request, std::string_view path_key, std::string_view folder_key) {
    if (request.all_indexed || request.scope_roots.empty()) return true;
    for (const auto& root : request.scope_roots) {
        const std::string key = index_path_key(root.path);
        if (folder_key == key) return true;
        if (root.recursive && path_key != key && key_within(path_key, key)) return true;
    }
    return false;
}

bool in_answered_location(const IndexQuery& request, std::string_view path_key) {
    if (!request.location_keys) return true;
    for (const auto& key : *request.location_keys)
        if (key_within(path_key, key)) return true;
    return false;
}

std::optional<std::string> string_member(const core::json::Value& metadata, std::string_view name) {
    if (!metadata.is_object()) return std::nullopt;
    const auto member = metadata.find(std::string(name));
    if (member == metadata.end() || !member->is_string()) return std::nullopt;
    return member->get<std::string>();
}

// One matching row as it is answered, with what only the page's rows need beside it.
struct Match {
    SearchItem item;
    std::optional<std::string> content;
    std::string metadata;
};

// Reads the row the statement stands on (columns as in kSelectRows) as a candidate, and
// answers it when it matches (always when `query` is null).
std::optional<Match> read_match(sql::Statement& rows, const QueryNode* query, const IndexQuery& request) {
    SearchCandidate candidate;
    candidate.path = rows.column_text(1);
    candidate.name = rows.column_text(2);
    candidate.folder = rows.column_text(3);
    candidate.kind = rows.column_text(4);
    candidate.extension = rows.column_text(5);
    candidate.size = static_cast<std::uint64_t>(std::max<std::int64_t>(0, rows.column_int64(6)));
    if (!rows.column_is_null(7)) candidate.created_ms = rows.column_int64(7);
    if (!rows.column_is_null(8)) candidate.modified_ms = rows.column_int64(8);
    if (const std::string tags = rows.column_text(10); tags != "[]")
        candidate.tags = parse_tags_json(tags).value_or(std::vector<std::string>{});
    candidate.comment = rows.column_text(11);
    candidate.hidden = rows.column_int64(12) != 0;
    candidate.system = rows.column_int64(13) != 0;
    candidate.content = rows.column_optional_text(15);
    if (query && !evaluate_query(candidate, *query, request.now, request.utc_offset)) return std::nullopt;

    Match match;
    SearchItem& item = match.item;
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
    item.content_indexed = rows.column_int64(14) != 0;
    item.indexed = true;
    match.content = std::move(candidate.content);
    match.metadata = rows.column_text(9);
    return match;
}

// Orders the matches and answers the page of them. `total` counts every match, of which
// `matches` holds at least all that can come first (in the order they were read).
IndexQueryResult answer_page(std::vector<Match>& matches, std::uint64_t total, const IndexQuery& request) {
    IndexQueryResult result;
    result.total = total;
    const std::uint64_t limit = std::max<std::uint64_t>(request.limit, 1);
    const std::uint64_t begin = std::min<std::uint64_t>(request.offset, matches.size());
    const std::uint64_t end = begin + std::min<std::uint64_t>(limit, matches.size() - begin);
    std::vector<SearchItem> items;
    items.reserve(matches.size());
    for (auto& match : matches) items.push_back(std::move(match.item));
    const auto order = search_item_order(items, request.sort_key, request.sort_dir, static_cast<std::size_t>(end));
    const auto terms = request.query ? collect_highlight_terms(*request.query) : std::vector<std::string>{};
    for (std::uint64_t i = begin; i < end; ++i) {
        SearchItem& item = items[order[i]];
        const Match& match = matches[order[i]];
        if (match.content) item.snippet = build_snippet(*match.content, terms);
        const auto parsed = core::json::parse(match.metadata).value_or(core::json::Value());
        item.kind_label = string_member(parsed, "kindLabel");
        item.mime = string_member(parsed, "mime");
        const auto taken = string_member(parsed, "dateTaken");
        const auto taken_ms = taken ? parse_iso_date(*taken) : std::nullopt;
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

// Reads every row in scope that the statement's narrowing lets through and has the evaluator
// decide each.
core::Result<IndexQueryResult> evaluate_rows(sql::Database& db, const IndexQuery& request,
                                             const std::optional<std::string>& match) {
    const Statement statement = build_statement(request, match);
    auto prepared = db.prepare(statement.text);
    if (!prepared) return core::unexpected(index_db_error(prepared.error()));
    auto& rows = *prepared;
    TRY_VOID(bind_text(rows, statement.parameters));
    std::vector<Match> matches;
    while (matches.size() < kMaxIndexMatches) {
        auto step = rows.step();
        if (!step) return core::unexpected(index_db_error(step.error()));
        if (!*step) break;
        const std::string path_key = rows.column_text(16);
        if (!in_scope(request, path_key, rows.column_text(17)) || !in_answered_location(request, path_key)) continue;
        if (auto found = read_match(rows, request.query, request)) matches.push_back(std::move(*found));
    }
    const std::uint64_t total = matches.size();
    return answer_page(matches, total, request);
}

// Stepping over an entry of the name index costs about this many times less than reading and
// answering a row (measured on an index of a million rows).
constexpr std::uint64_t kWalkAdvantage = 30;

template <class T>
core::Result<T> checked(sql::Result<T> result) {
    if (!result) return core::unexpected(index_db_error(result.error()));
    return std::move(result).value();
}

core::Result<void> bind_values(sql::Statement& statement, const std::vector<detail::SqlValue>& values) {
    for (std::size_t i = 0; i < values.size(); ++i) {
        const int index = static_cast<int>(i + 1);
        auto bound = std::visit([&](const auto& value) { return statement.bind(index, value); }, values[i]);
        if (!bound) return core::unexpected(index_db_error(bound.error()));
    }
    return {};
}

core::Result<std::vector<std::int64_t>> select_ids(sql::Database& db, std::string_view text,
                                                   const std::vector<detail::SqlValue>& parameters) {
    TRY(auto select, checked(db.prepare(text)));
    TRY_VOID(bind_values(select, parameters));
    std::vector<std::int64_t> ids;
    while (true) {
        TRY(bool row, checked(select.step()));
        if (!row) break;
        ids.push_back(select.column_int64(0));
    }
    if (!std::is_sorted(ids.begin(), ids.end())) std::sort(ids.begin(), ids.end());
    return ids;
}

// Takes the rows that `rows` selects out of the sorted `ids`. Hidden and system rows are few and
// indexed on their own, so reading their ids once and taking them away costs far less than
// testing every match against them in SQL.
core::Result<void> leave_out(sql::Database& db, std::vector<std::int64_t>& ids, std::string_view rows) {
    TRY(auto excluded, select_ids(db, rows, {}));
    if (excluded.empty()) return {};
    std::vector<std::int64_t> kept;
    kept.reserve(ids.size());
    std::set_difference(ids.begin(), ids.end(), excluded.begin(), excluded.end(), std::back_inserter(kept));
    ids = std::move(kept);
    return {};
}

// The ids of every match in id order, cut at the cap as a reading in id order would be. The
// full text alone answers its terms; other row conditions are met by the files rows, and a
// match is in both.
core::Result<std::vector<std::int64_t>> matching_ids(sql::Database& db, const detail::ExactCondition& exact) {
    std::vector<std::int64_t> ids;
    if (exact.match) {
        TRY(ids, select_ids(db, "SELECT rowid FROM files_fts WHERE files_fts MATCH ?", {*exact.match}));
    }
    if (exact.row || !exact.match) {
        const std::string where = exact.row ? exact.row->text : std::string("1");
        TRY(auto rows, select_ids(db, fmt::format("SELECT f.rowid FROM files f WHERE {}", where),
                                  exact.row ? exact.row->parameters : std::vector<detail::SqlValue>{}));
        if (exact.match) {
            std::vector<std::int64_t> both;
            std::set_intersection(ids.begin(), ids.end(), rows.begin(), rows.end(), std::back_inserter(both));
            rows = std::move(both);
        }
        ids = std::move(rows);
    }
    if (exact.without_hidden) TRY_VOID(leave_out(db, ids, "SELECT id FROM files WHERE hidden <> 0"));
    if (exact.without_system) TRY_VOID(leave_out(db, ids, "SELECT id FROM files WHERE system <> 0"));
    if (ids.size() > kMaxIndexMatches) ids.resize(kMaxIndexMatches);
    return ids;
}

// The matches that can take the first `need` places by folded name: walks the name index in
// order until `need` matches are found and the name changes, so every match left out sorts
// after them. Answers their ids in id order.
core::Result<std::vector<std::int64_t>> first_by_name(sql::Database& db, const std::vector<std::int64_t>& ids,
                                                      std::size_t need, bool descending) {
    TRY(auto walk, checked(db.prepare(fmt::format("SELECT id, name_fold FROM files INDEXED BY idx_files_name_fold "
                                                  "ORDER BY name_fold {}",
                                                  descending ? "DESC" : "ASC"))));
    std::vector<std::int64_t> found;
    std::optional<std::string> last_name;
    while (true) {
        TRY(bool row, checked(walk.step()));
        if (!row) break;
        const std::int64_t id = walk.column_int64(0);
        // Most rows walked are no match: their names are read only past the page.
        const bool match = std::binary_search(ids.begin(), ids.end(), id);
        if (!match && found.size() < need) continue;
        std::string name = walk.column_text(1);
        if (found.size() >= need && name != last_name) break;
        if (!match) continue;
        found.push_back(id);
        last_name = std::move(name);
    }
    std::sort(found.begin(), found.end());
    return found;
}

// Rows are read a few hundred at a time through one statement that lists their ids (numbers the
// database gave, written into the text), in id order: a statement per row costs several times
// more than the reading.
constexpr std::size_t kRowsPerRead = 500;

core::Result<std::vector<Match>> read_rows(sql::Database& db, const std::vector<std::int64_t>& ids,
                                           const IndexQuery& request) {
    std::vector<Match> matches;
    matches.reserve(ids.size());
    for (std::size_t first = 0; first < ids.size(); first += kRowsPerRead) {
        const auto chunk = std::span(ids).subspan(first, std::min(kRowsPerRead, ids.size() - first));
        TRY(auto select, checked(db.prepare(
                             fmt::format("{} WHERE f.id IN ({}) ORDER BY f.id", kSelectRows, fmt::join(chunk, ",")))));
        while (true) {
            TRY(bool row, checked(select.step()));
            if (!row) break;
            if (auto found = read_match(select, nullptr, request)) matches.push_back(std::move(*found));
        }
    }
    return matches;
}

// The database finds, counts and (by folded name) orders the matches; only the rows that can
// reach the page are read.
core::Result<std::optional<IndexQueryResult>> run_exact(sql::Database& db, const IndexQuery& request,
                                                        const detail::ExactCondition& exact) {
    for (const auto& probe : exact.tag_probes) {
        TRY(auto tagged,
            checked(db.query_text("SELECT 1 FROM files_fts WHERE files_fts MATCH ?1 LIMIT 1", "{tags} : " + probe)));
        if (tagged) return std::nullopt;
    }
    TRY(auto ids, matching_ids(db, exact));
    const std::uint64_t total = ids.size();
    const std::uint64_t limit = std::max<std::uint64_t>(request.limit, 1);
    if (request.offset >= total) return IndexQueryResult{{}, total};
    const std::uint64_t need = request.offset + std::min(limit, total - request.offset);
    if (orders_by_folded_name(request.sort_key)) {
        TRY(auto top, checked(db.query_text("SELECT max(id) FROM files")));
        const std::uint64_t rows = top ? std::strtoull(top->c_str(), nullptr, 10) : 0;
        // Reading every match costs `total` rows; the walk about need * rows / total entries.
        if (total * total * kWalkAdvantage > need * rows) {
            TRY(ids, first_by_name(db, ids, static_cast<std::size_t>(need), is_descending_sort(request.sort_dir)));
        }
    }
    TRY(auto matches, read_rows(db, ids, request));
    return answer_page(matches, total, request);
}

}  // namespace

core::Result<IndexQueryResult> run_index_query(IndexStore& store, const IndexQuery& request) {
    auto locked = store.lock();
    // One read transaction for the count and the page: outside one, every statement takes and
    // lets go of the file's read lock by itself, which is much of the cost of reading a page of
    // rows one by one. Without it the statements still run, each on its own.
    auto snapshot = sql::Transaction::begin(locked.db(), sql::TransactionMode::deferred);
    if (auto exact = detail::exact_condition(request, store.fts_available())) {
        TRY(auto answer, run_exact(locked.db(), request, *exact));
        if (answer) return std::move(*answer);
    }
    const auto match = request.query && store.fts_available() ? match_text(*request.query) : std::nullopt;
    return evaluate_rows(locked.db(), request, match);
}

}  // namespace tervane::search
