/*
 * Writes tag and comment changes into the index's file rows and lists the paths those rows hold.
 * Both writers take the store's lock, open an immediate transaction, change `files`, refresh the
 * full-text row of the same id and then commit. The lock is held for the whole of each function,
 * reads included.
 */
#include "tervane/search/tag_mirror.hpp"

#include <algorithm>
#include <utility>

#include "tervane/core/json.hpp"
#include "tervane/search/index_file_record.hpp"
#include "tervane/search/index_locations.hpp"

namespace tervane::search {
namespace {

namespace sql = core::sqlite;

// Encodes with the same function that builds the needle in rename_tag_in_rows, so a stored element
// and the needle agree byte for byte.
std::string tags_text(const std::vector<std::string>& names) { return core::json::to_compact(names); }

}  // namespace

bool update_index_tags_comment(IndexStore& store, std::string_view path, const std::vector<std::string>& names,
                               std::string_view comment) {
    auto locked = store.lock();
    auto& db = locked.db();
    auto transaction = sql::Transaction::begin(db, sql::TransactionMode::immediate);
    if (!transaction) return false;
    std::int64_t id = 0;
    {
        // A path with no row ends here with false, before anything is written. The block also ends
        // the select before the update runs.
        auto select = db.prepare("SELECT id FROM files WHERE path_key = ?1");
        if (!select || !select->bind(1, index_path_key(path))) return false;
        auto row = select->step();
        if (!row || !*row) return false;
        id = select->column_int64(0);
    }
    if (!db.run("UPDATE files SET tags_json = ?1, comment = ?2 WHERE id = ?3", tags_text(names), std::string(comment),
                id))
        return false;
    refresh_fts_row(db, id, store.fts_available());
    return transaction->commit().has_value();
}

std::size_t rename_tag_in_rows(IndexStore& store, std::string_view previous, std::string_view next) {
    // The element as the JSON text holds it, quotes and escapes included: instr finds it byte for
    // byte, where a LIKE pattern would fold ASCII case and read "_" and "%" in the name.
    const std::string needle = core::json::to_compact(std::string(previous));
    auto locked = store.lock();
    auto& db = locked.db();
    auto transaction = sql::Transaction::begin(db, sql::TransactionMode::immediate);
    if (!transaction) return 0;
    // Rows are gathered before any is changed, so no update runs while the select is still
    // stepping over the same table.
    std::vector<std::pair<std::int64_t, std::string>> candidates;
    {
        auto select = db.prepare("SELECT id, tags_json FROM files WHERE instr(tags_json, ?1) > 0");
        if (!select || !select->bind(1, needle)) return 0;
        for (;;) {
            auto row = select->step();
            if (!row) return 0;
            if (!*row) break;
            candidates.emplace_back(select->column_int64(0), select->column_text(1));
        }
    }
    std::size_t rewritten = 0;
    for (const auto& [id, text] : candidates) {
        auto names = parse_tags_json(text);
        // The byte search can hit text that is no element: a tag named "," gives the needle "," in
        // quotes, which also matches the separator in ["a","b"]. Only the parsed list decides.
        if (!names || std::ranges::find(*names, previous) == names->end()) continue;
        std::ranges::replace(*names, std::string(previous), std::string(next));
        if (db.run("UPDATE files SET tags_json = ?1 WHERE id = ?2", tags_text(*names), id)) ++rewritten;
        refresh_fts_row(db, id, store.fts_available());
    }
    (void)transaction->commit();
    return rewritten;
}

std::vector<std::string> indexed_paths(IndexStore& store) {
    auto locked = store.lock();
    std::vector<std::string> paths;
    auto select = locked->prepare("SELECT path FROM files");
    if (!select) return paths;
    for (;;) {
        auto row = select->step();
        // A failed step ends the list as the last row does, so the caller gets the paths read up
        // to then.
        if (!row || !*row) break;
        paths.push_back(select->column_text(0));
    }
    return paths;
}

}  // namespace tervane::search
