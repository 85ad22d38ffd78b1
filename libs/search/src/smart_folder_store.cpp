/*
 * Keeps saved searches as rows of the smart_folders table. A save is validated first, then written
 * by an update when the input has an id or an insert when it has none, and the row is read back so
 * the caller gets what was stored. Each function that touches the table takes the store lock
 * itself, so functions that combine several of them let go of it before calling the next.
 */
#include "tervane/search/smart_folder_store.hpp"

#include <utility>

#include "tervane/core/json_record_codec.hpp"
#include "tervane/core/unicode_text.hpp"
#include "tervane/core/uuid.hpp"
#include "tervane/search/index_file_record.hpp"
#include "tervane/search/query.hpp"

namespace tervane::search {
namespace {

namespace sql = core::sqlite;

// Both reads name the columns in the order read_smart_folder_row maps them.
constexpr std::string_view kListAll =
    "SELECT id, name, icon, color, query, scopes_json, match_mode, view_mode, sort_key, sort_dir, group_by, pinned, "
    "sort_order, created_at, updated_at\n             "
    "FROM smart_folders ORDER BY sort_order ASC, created_at ASC";
constexpr std::string_view kGetOne =
    "SELECT id, name, icon, color, query, scopes_json, match_mode, view_mode, sort_key, sort_dir, group_by, pinned, "
    "sort_order, created_at, updated_at\n             "
    "FROM smart_folders WHERE id = ?1";

// Leaves sort_order and created_at alone, so an edited folder keeps its place and its creation
// time.
constexpr std::string_view kUpdate =
    "UPDATE smart_folders SET name = ?1, icon = ?2, color = ?3, query = ?4, scopes_json = ?5,\n"
    "                    match_mode = ?6, view_mode = ?7, sort_key = ?8, sort_dir = ?9, group_by = ?10,\n"
    "                    pinned = ?11, updated_at = ?12 WHERE id = ?13";

// ?14 is used twice, so a new row starts with equal creation and update times.
constexpr std::string_view kInsert =
    "INSERT INTO smart_folders (id, name, icon, color, query, scopes_json, match_mode, view_mode, sort_key, sort_dir, "
    "group_by, pinned, sort_order, created_at, updated_at)\n"
    "             VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?14)";

core::Unexpected<core::TervaneError> db_failure(const sql::Error& error) { return core::fail(index_db_error(error)); }

// A NULL where the record needs text makes the row unreadable.
std::optional<std::string> required_text(const sql::Statement& row, int column) {
    if (row.column_is_null(column)) return std::nullopt;
    return row.column_text(column);
}

// Reads columns by position, so a change to the column list in either select must be matched here.
// It returns nothing when the id, name, query, scopes or match mode is NULL; the optional texts
// may be NULL.
std::optional<SmartFolder> read_smart_folder_row(const sql::Statement& row) {
    SmartFolder folder;
    auto id = required_text(row, 0);
    auto name = required_text(row, 1);
    auto query = required_text(row, 4);
    auto scopes = required_text(row, 5);
    auto match_mode = required_text(row, 6);
    if (!id || !name || !query || !scopes || !match_mode) return std::nullopt;
    folder.id = std::move(*id);
    folder.name = std::move(*name);
    folder.icon = row.column_optional_text(2);
    folder.color = row.column_optional_text(3);
    folder.query = std::move(*query);
    // A damaged list reads as no scopes rather than losing the folder.
    folder.scopes = parse_tags_json(*scopes).value_or(std::vector<std::string>{});
    folder.match_mode = std::move(*match_mode);
    folder.view_mode = row.column_optional_text(7);
    folder.sort_key = row.column_optional_text(8);
    folder.sort_dir = row.column_optional_text(9);
    folder.group_by = row.column_optional_text(10);
    folder.pinned = row.column_int64(11) != 0;
    folder.sort_order = row.column_int64(12);
    folder.created_at = row.column_int64(13);
    folder.updated_at = row.column_int64(14);
    return folder;
}

// The checked fields of a save, ready to bind.
struct SaveValues {
    std::string name;
    std::string query;
    std::string scopes_json;
    std::string match_mode;
};

// Runs before any lock is taken or row written, so a refused save leaves the table as it was. The
// name and query are stored trimmed, and the scopes become JSON text, which
// `read_smart_folder_row` parses again.
core::Result<SaveValues> validated(const SavedSearchInput& input) {
    SaveValues values;
    values.name = std::string(core::trim_blanks(input.name));
    if (values.name.empty()) return core::fail(core::ErrorCode::InvalidInput, kSmartFolderNameRequired);
    // The limit counts code points after trimming, not bytes, and a name of exactly the maximum
    // length passes.
    if (core::code_point_count(values.name) > kSmartFolderNameMax)
        return core::fail(core::ErrorCode::InvalidInput, kSmartFolderNameTooLong);
    // Only the exact text "any" selects that mode; everything else, such as "ANY" or an empty
    // text, is stored as "all".
    const bool match_any = input.match_mode == "any";
    values.match_mode = match_any ? "any" : "all";
    // The parsed query is used only as a check; what is stored is the text. It is parsed under the
    // chosen match mode, and the parser's own detail goes into the error.
    if (auto parsed = parse_search_query(input.query, match_any); !parsed) {
        auto error = core::new_tervane_error(core::ErrorCode::InvalidInput, std::string(kSmartFolderQueryInvalid));
        error.detail = parsed.error().detail();
        return core::fail(std::move(error));
    }
    values.query = std::string(core::trim_blanks(input.query));
    values.scopes_json = core::json::to_compact(input.scopes);
    return values;
}

// Looks the row up before writing, because an UPDATE that matches no row is not an error in SQLite
// and a missing folder must be reported as not found. The lookup and the update share one hold of
// the lock.
core::Result<void> update_row(IndexStore& store, const std::string& id, const SavedSearchInput& input,
                              const SaveValues& values, std::int64_t now) {
    auto locked = store.lock();
    auto& db = locked.db();
    auto existing = db.prepare("SELECT created_at, sort_order, pinned FROM smart_folders WHERE id = ?1");
    if (!existing) return db_failure(existing.error());
    if (auto bound = existing->bind(1, id); !bound) return db_failure(bound.error());
    auto row = existing->step();
    if (!row) return db_failure(row.error());
    if (!*row) return core::fail(core::ErrorCode::NotFound, kSmartFolderGone);
    // Column 2 is the stored pinned flag. An input that leaves `pinned` unset keeps it, whereas an
    // insert takes unset as false.
    const bool pinned = input.pinned.value_or(existing->column_int64(2) != 0);
    if (auto updated = db.run(kUpdate, values.name, input.icon, input.color, values.query, values.scopes_json,
                              values.match_mode, input.view_mode, input.sort_key, input.sort_dir, input.group_by,
                              pinned, now, id);
        !updated)
        return db_failure(updated.error());
    return {};
}

core::Result<std::string> insert_row(IndexStore& store, const SavedSearchInput& input, const SaveValues& values,
                                     std::int64_t now) {
    std::string id = core::new_uuid_v4();
    auto locked = store.lock();
    auto& db = locked.db();
    std::int64_t position = 0;
    // Places the new folder last. With stored positions 0, 1 and 4 it gets 5; in an empty table
    // MAX is NULL, so COALESCE gives -1 and the position is 0. If the lookup fails, the position
    // stays 0 and the insert still goes ahead.
    if (auto next = db.prepare("SELECT COALESCE(MAX(sort_order), -1) + 1 FROM smart_folders"); next) {
        if (auto row = next->step(); row && *row) position = next->column_int64(0);
    }
    if (auto inserted = db.run(kInsert, id, values.name, input.icon, input.color, values.query, values.scopes_json,
                               values.match_mode, input.view_mode, input.sort_key, input.sort_dir, input.group_by,
                               input.pinned.value_or(false), position, now);
        !inserted)
        return db_failure(inserted.error());
    return id;
}

}  // namespace

// Returns the folders by sort_order, with the older first on a tie. A failed prepare gives an
// empty list, a failed step ends the list at the rows read so far, and an unreadable row is left
// out, so callers cannot tell an empty table from a failed read.
std::vector<SmartFolder> list_smart_folder_rows(IndexStore& store) {
    auto locked = store.lock();
    auto select = locked.db().prepare(kListAll);
    if (!select) return {};
    std::vector<SmartFolder> folders;
    for (;;) {
        auto row = select->step();
        if (!row || !*row) break;
        if (auto folder = read_smart_folder_row(*select)) folders.push_back(std::move(*folder));
    }
    return folders;
}

// Nothing is returned for an unknown id, a database failure or an unreadable row alike.
std::optional<SmartFolder> get_smart_folder(IndexStore& store, std::string_view id) {
    auto locked = store.lock();
    auto select = locked.db().prepare(kGetOne);
    if (!select || !select->bind(1, id)) return std::nullopt;
    auto row = select->step();
    if (!row || !*row) return std::nullopt;
    return read_smart_folder_row(*select);
}

// The time is taken once, after validation. The write and the read back lock separately, so the
// folder can be gone in between: after an update that is reported as not found, after an insert as
// an internal error.
core::Result<SmartFolder> upsert_smart_folder(IndexStore& store, const SavedSearchInput& input,
                                              const core::Clock& clock) {
    TRY(const SaveValues values, validated(input));
    const std::int64_t now = clock.now_epoch_ms();
    if (input.id) {
        TRY_VOID(update_row(store, *input.id, input, values, now));
        auto stored = get_smart_folder(store, *input.id);
        if (!stored) return core::fail(core::ErrorCode::NotFound, kSmartFolderGone);
        return std::move(*stored);
    }
    TRY(const std::string id, insert_row(store, input, values, now));
    auto stored = get_smart_folder(store, id);
    if (!stored) return core::fail(core::ErrorCode::Internal, kSmartFolderSaveFailed);
    return std::move(*stored);
}

// An unknown id is not an error: it gives false. The change count belongs to the connection's
// latest write, so it is read under the same lock as the delete.
core::Result<bool> delete_smart_folder(IndexStore& store, std::string_view id) {
    auto locked = store.lock();
    if (auto deleted = locked->run("DELETE FROM smart_folders WHERE id = ?1", id); !deleted)
        return db_failure(deleted.error());
    return locked->changes() > 0;
}

// The values are matched to the fields of SavedSearchInput by position, so the order here must
// follow its declaration. Position and times are not carried over; the save sets them.
SavedSearchInput saved_search_input_of(const SmartFolder& folder, std::optional<std::string> id) {
    return {std::move(id),     folder.name,      folder.icon,     folder.color,    folder.query,    folder.scopes,
            folder.match_mode, folder.view_mode, folder.sort_key, folder.sort_dir, folder.group_by, folder.pinned};
}

// Without an id the copy is saved as a new folder, placed last with new times. It passes through
// the usual validation, so the added " Copy" counts towards the name limit and a name close to it
// is refused.
core::Result<SmartFolder> duplicate_smart_folder(IndexStore& store, std::string_view id, const core::Clock& clock) {
    auto source = get_smart_folder(store, id);
    if (!source) return core::fail(core::ErrorCode::NotFound, kSmartFolderGone);
    SavedSearchInput copy = saved_search_input_of(*source, std::nullopt);
    copy.name += " Copy";
    return upsert_smart_folder(store, copy, clock);
}

// Each id's index becomes its sort_order, so {"b", "a"} gives b 0 and a 1. Folders not listed keep
// their old value and may tie with a listed one, and an unknown id changes no row but still uses
// up its index. The commit comes after the last update, so a failure on the way does not commit a
// partial order.
core::Result<std::vector<SmartFolder>> reorder_smart_folders(IndexStore& store,
                                                             const std::vector<std::string>& ordered_ids) {
    {
        auto locked = store.lock();
        auto& db = locked.db();
        auto tx = sql::Transaction::begin(db, sql::TransactionMode::deferred);
        if (!tx) return db_failure(tx.error());
        for (std::size_t i = 0; i < ordered_ids.size(); ++i)
            if (auto moved = db.run("UPDATE smart_folders SET sort_order = ?1 WHERE id = ?2",
                                    static_cast<std::int64_t>(i), ordered_ids[i]);
                !moved)
                return db_failure(moved.error());
        if (auto committed = tx->commit(); !committed) return db_failure(committed.error());
    }
    // The block above has ended by now and given back the lock, which this call takes again.
    return list_smart_folder_rows(store);
}

}  // namespace tervane::search

namespace tervane::core::json {
template struct Codec<search::SavedSearchInput>;
}  // namespace tervane::core::json
