/*
 * Keeps the list of recent searches in the index store's recent_searches table, one row per query
 * key, newest first. Each function holds the store's lock while it works, and database failures
 * are not reported to the caller.
 */
#include "tervane/search/recent_searches.hpp"

#include <algorithm>
#include <limits>

#include "tervane/core/json_record_codec.hpp"
#include "tervane/core/unicode_text.hpp"

namespace tervane::search {
namespace {

// Queries that differ only in case or outer blanks share a key. Recording and removing must build
// it the same way, or a removal misses its row.
std::string recent_key(std::string_view query) { return core::to_lower_full(core::trim_blanks(query)); }

}  // namespace

std::vector<RecentSearch> list_recent_search_rows(IndexStore& store) {
    auto locked = store.lock();
    auto select = locked.db().prepare(
        "SELECT query, searched_at FROM recent_searches ORDER BY searched_at DESC LIMIT ?1");
    if (!select || !select->bind(1, kRecentSearchLimit)) return {};
    std::vector<RecentSearch> rows;
    for (;;) {
        auto row = select->step();
        // A failed step ends the list like the last row does, and the rows read so far are
        // returned.
        if (!row || !*row) break;
        if (select->column_is_null(0)) continue;
        rows.push_back({select->column_text(0), select->column_int64(1)});
    }
    return rows;
}

void record_recent_search_row(IndexStore& store, std::string_view query, const core::Clock& clock) {
    const std::string_view text = core::trim_blanks(query);
    if (text.empty()) return;
    const std::string key = recent_key(text);
    auto locked = store.lock();
    auto& db = locked.db();
    std::int64_t last = 0;
    if (auto stored = db.prepare("SELECT COALESCE(MAX(searched_at), 0) FROM recent_searches"); stored) {
        if (auto row = stored->step(); row && *row) last = stored->column_int64(0);
    }
    // The new stamp is later than any stored one, so the order holds even if the clock went back:
    // with 1000 stored and the clock at 990, it is 1001. The largest value is kept as it is, since
    // adding one would overflow.
    const std::int64_t after_last = last == std::numeric_limits<std::int64_t>::max() ? last : last + 1;
    const std::int64_t stamp = std::max(clock.now_epoch_ms(), after_last);
    (void)db.run(
        "INSERT INTO recent_searches (query_key, query, searched_at) VALUES (?1, ?2, ?3) "
        "ON CONFLICT(query_key) DO UPDATE SET query = ?2, searched_at = ?3",
        key, text, stamp);
    (void)db.run(
        "DELETE FROM recent_searches WHERE query_key NOT IN ("
        "SELECT query_key FROM recent_searches ORDER BY searched_at DESC LIMIT ?1)",
        kRecentSearchLimit);
}

void remove_recent_search_row(IndexStore& store, std::string_view query) {
    auto locked = store.lock();
    (void)locked->run("DELETE FROM recent_searches WHERE query_key = ?1", recent_key(query));
}

void clear_recent_search_rows(IndexStore& store) {
    auto locked = store.lock();
    (void)locked->run("DELETE FROM recent_searches");
}

}  // namespace tervane::search

namespace tervane::core::json {
template struct Codec<search::RecentSearch>;
}  // namespace tervane::core::json
