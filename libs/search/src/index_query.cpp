#include "tervane/search/index_query.hpp"

#include <algorithm>
#include <iterator>
#include <limits>
#include <span>
#include <variant>

#include "index_query_exact.hpp"
#include "index_query_rows.hpp"
#include "index_query_table.hpp"
#include "pending_names.hpp"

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
using detail::answer_page;
using detail::bind_text;
using detail::checked;
using detail::in_answered_location;
using detail::in_scope;
using detail::kSelectRows;
using detail::Match;
using detail::read_match;
using detail::read_rows;
using detail::select_ids;

// Shorter full-text terms cannot narrow a trigram index.
constexpr std::size_t kMinFullTextTerm = 3;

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
        // Nothing the row conditions could keep: they are not read for every row.
        if (ids.empty()) return ids;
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
// after them. Answers their ids in id order; nothing while the first scan of an empty index
// goes without the name index.
core::Result<std::optional<std::vector<std::int64_t>>> first_by_name(sql::Database& db,
                                                                     const std::vector<std::int64_t>& ids,
                                                                     std::size_t need, bool descending) {
    auto prepared = db.prepare(
        fmt::format("SELECT id, name_fold FROM files INDEXED BY idx_files_name_fold "
                    "ORDER BY name_fold {}",
                    descending ? "DESC" : "ASC"));
    if (!prepared) return std::nullopt;
    auto& walk = *prepared;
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
    return std::optional(std::move(found));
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
            TRY(auto first,
                first_by_name(db, ids, static_cast<std::size_t>(need), is_descending_sort(request.sort_dir)));
            if (first) ids = std::move(*first);
        }
    }
    TRY(auto matches, read_rows(db, ids, request));
    return answer_page(matches, total, request);
}

// The answer of the rows alone.
core::Result<IndexQueryResult> answer_from_rows(IndexStore& store, sql::Database& db, const IndexQuery& request) {
    if (const auto names = store.current_name_table(db)) {
        TRY(auto answer, detail::run_from_name_table(db, *names, request, store.fts_available()));
        if (answer) return std::move(*answer);
    }
    if (auto exact = detail::exact_condition(request, store.fts_available())) {
        TRY(auto answer, run_exact(db, request, *exact));
        if (answer) return std::move(*answer);
    }
    const auto match = request.query && store.fts_available() ? match_text(*request.query) : std::nullopt;
    return evaluate_rows(db, request, match);
}

}  // namespace

core::Result<IndexQueryResult> run_index_query(IndexStore& store, const IndexQuery& request) {
    auto locked = store.lock();
    // One read transaction for the count and the page: outside one, every statement takes and
    // lets go of the file's read lock by itself, which is much of the cost of reading a page of
    // rows one by one. Without it the statements still run, each on its own.
    auto snapshot = sql::Transaction::begin(locked.db(), sql::TransactionMode::deferred);
    auto pending = store.pending_names().matches(request, kMaxIndexMatches);
    if (pending.empty()) return answer_from_rows(store, locked.db(), request);
    // The rows that can take the page's places beside the pending names.
    IndexQuery leading = request;
    leading.offset = 0;
    const std::uint64_t limit = std::max<std::uint64_t>(request.limit, 1);
    leading.limit = request.offset > std::numeric_limits<std::uint64_t>::max() - limit
                        ? std::numeric_limits<std::uint64_t>::max()
                        : request.offset + limit;
    TRY(auto rows, answer_from_rows(store, locked.db(), leading));
    return detail::merge_pending(std::move(rows), std::move(pending), request);
}

}  // namespace tervane::search
