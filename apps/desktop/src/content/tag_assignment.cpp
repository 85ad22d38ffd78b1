/*
 * Applies one set of tag additions and removals to a list of paths, and reverses the newest such
 * set. set_tags checks the paths and ids, then has a ChangeWriter alter file_tags while it
 * collects what really changed. That list goes into tag_change_log as one JSON payload, in the
 * same transaction as the rows it describes. undo_tag_change reads the newest payload back and
 * walks it in reverse. Both let go of the store's lock before they write tags streams and update
 * the index.
 */
#include "content/tag_assignment.hpp"

#include <algorithm>
#include <limits>

#include "content/content_keys.hpp"
#include "content/content_lookups.hpp"
#include "content/portable_streams.hpp"
#include "content/tag_definitions.hpp"
#include "content/tag_rules.hpp"
#include "settings/settings_store.hpp"
#include "tervane/core/json.hpp"
#include "tervane/core/log.hpp"

namespace tervane::desktop {
namespace {

using core::sqlite::Database;

constexpr std::string_view kTagChangeDropped = "unreadable tag change log entry dropped";

// Rows of the item: by its path key, or by its identity when written at or after its birth.
constexpr std::string_view kFindAssignment =
    "SELECT 1 FROM file_tags WHERE tag_id = ?1 AND (path_key = ?2 OR (identity_key = ?3 AND updated_at >= ?4)) "
    "LIMIT 1";
// The condition is that of kFindAssignment, so a row has_assignment finds is a row this deletes;
// the two have to change together.
constexpr std::string_view kRemoveAssignment =
    "DELETE FROM file_tags WHERE tag_id = ?1 AND (path_key = ?2 OR (identity_key = ?3 AND updated_at >= ?4))";
// The parameters are numbered differently from the two statements above: the path key is ?1 here
// and the tag id ?3. identity_key and updated_at stay as they were.
constexpr std::string_view kRefreshAssignment =
    "UPDATE file_tags SET path_key = ?1, path = ?2 "
    "WHERE tag_id = ?3 AND (path_key = ?1 OR (identity_key = ?4 AND updated_at >= ?5))";
// A row that collides on a unique key is replaced instead of failing the statement. Undo uses this
// too, to put removed assignments back.
constexpr std::string_view kInsertAssignment =
    "INSERT OR REPLACE INTO file_tags (identity_key, path_key, path, tag_id, updated_at)\n"
    "VALUES (?1, ?2, ?3, ?4, ?5)";

// Holds the path by reference, so an Item must not outlive the string it was made from; in
// apply_changes it lives for one turn of the loop over the paths.
struct Item {
    const std::string& path;
    std::string path_key;
    FileIdentity identity;
    // The oldest row the identity may claim: every row when the birth is not recorded.
    std::int64_t current_since;
};

// The limit is taken from the identity before the identity is moved into the Item. With a birth of
// 1000 ms, a row written at 900 is not matched by identity but one written at 1000 is; the path
// key matches either.
Item item_of(const ContentFiles& files, const std::string& path) {
    auto identity = file_identity_key(files, path);
    const auto since = identity.birth_ms.value_or(std::numeric_limits<std::int64_t>::min());
    return {path, content_path_key(path), std::move(identity), since};
}

// Tells whether there is anything to undo. A failed query counts as an empty log, so it costs the
// caller can_undo and not the whole call.
bool tag_change_log_count(Database& db) {
    auto count = db.prepare("SELECT COUNT(*) FROM tag_change_log");
    if (!count) return false;
    auto row = count->step();
    return row && *row && count->column_int64(0) > 0;
}

// Keeps the 50 highest ids, the same order undo uses to pick the newest entry. With entries 1 to
// 51 present, entry 1 goes.
core::sqlite::Result<void> trim_tag_change_log(Database& db) {
    return db.run(
        "DELETE FROM tag_change_log WHERE id NOT IN\n"
        "(SELECT id FROM tag_change_log ORDER BY id DESC LIMIT 50)");
}

core::sqlite::Result<bool> has_assignment(Database& db, const std::string& tag_id, const Item& item) {
    TRY(auto found, db.query_text(kFindAssignment, tag_id, item.path_key, item.identity.key, item.current_since));
    return found.has_value();
}

// Makes single changes and remembers those that altered the set of assignments. It opens no
// transaction of its own: each method checks first and writes after, and depends on the caller's
// write transaction to keep the two together.
class ChangeWriter {
public:
    ChangeWriter(Database& db, std::int64_t now_ms) : db_(db), now_ms_(now_ms) {}

    // A tag the item does not carry is passed over without a record; otherwise undo would give the
    // item a tag it never had.
    core::sqlite::Result<void> remove(const std::string& tag_id, const Item& item) {
        TRY(const bool found, has_assignment(db_, tag_id, item));
        if (!found) return {};
        TRY_VOID(db_.run(kRemoveAssignment, tag_id, item.path_key, item.identity.key, item.current_since));
        record(kTagChangeRemove, tag_id, item);
        return {};
    }

    // A tag already present has its row's path refreshed but is not recorded, so it does not count
    // as updated and undo leaves it on the item.
    core::sqlite::Result<void> add(const std::string& tag_id, const Item& item) {
        TRY(const bool found, has_assignment(db_, tag_id, item));
        // Found: the item may have moved since; its row takes the path given now.
        if (found)
            return db_.run(kRefreshAssignment, item.path_key, item.path, tag_id, item.identity.key, item.current_since);
        // The record follows the successful insert, so the list holds nothing that failed to reach
        // the table.
        TRY_VOID(db_.run(kInsertAssignment, item.identity.key, item.path_key, item.path, tag_id, now_ms_));
        record(kTagChangeAdd, tag_id, item);
        return {};
    }

    // Not const, so that apply_changes can move the list out once it has committed.
    std::vector<TagChangeItem>& changes() { return changes_; }

private:
    void record(std::string_view op, const std::string& tag_id, const Item& item) {
        changes_.push_back({std::string(op), item.identity.key, item.path_key, item.path, tag_id});
    }

    Database& db_;
    std::int64_t now_ms_;
    std::vector<TagChangeItem> changes_;
};

core::sqlite::Result<std::vector<TagChangeItem>> apply_changes(Database& db, const ContentFiles& files,
                                                               const std::vector<std::string>& paths,
                                                               const std::vector<std::string>& add_tag_ids,
                                                               const std::vector<std::string>& remove_tag_ids,
                                                               std::int64_t now_ms) {
    ChangeWriter writer(db, now_ms);
    // Immediate mode takes SQLite's write lock before the first check, so no other connection can
    // change file_tags between a has_assignment and the write that relies on it.
    TRY(auto transaction, core::sqlite::Transaction::begin(db, core::sqlite::TransactionMode::immediate));
    for (const auto& path : paths) {
        const auto item = item_of(files, path);
        // A path listed twice does no harm: on the second turn the tag is already gone or already
        // there, and nothing more is recorded.
        for (const auto& id : remove_tag_ids) TRY_VOID(writer.remove(id, item));
        // With a and b to add and a to remove, a is taken off and b put on.
        for (const auto& id : add_tag_ids)
            if (std::ranges::find(remove_tag_ids, id) == remove_tag_ids.end()) TRY_VOID(writer.add(id, item));
    }
    // A call that changed nothing leaves no entry, so it neither uses up an undo step nor pushes
    // an older entry out.
    if (!writer.changes().empty()) {
        // The record gets a copy of the list, because the list itself is still to be returned.
        const auto payload = core::json::to_compact(TagChangeRecord{writer.changes()});
        TRY_VOID(db.run("INSERT INTO tag_change_log (created_at, payload_json) VALUES (?1, ?2)", now_ms, payload));
        TRY_VOID(trim_tag_change_log(db));
    }
    TRY_VOID(transaction.commit());
    return std::move(writer.changes());
}

// The path's tags as the store holds them now, into its tags stream; a path without tags gets
// the empty document. False when the stream was not written or the path has no tags.
bool refresh_tags_stream(ContentStore& store, const std::string& path) {
    PortableTagsDocument document;
    for (const auto& [tagged, tags] : tags_for_paths(store, {path}, false))
        for (const auto& tag : tags) document.tags.push_back({tag.color, tag.id, tag.name});
    const auto written = write_portable_stream(store.files(), path, kTagsStream, core::json::to_compact(document));
    // An error and a refused write both end as false here; callers learn no more than that.
    return written && *written && !document.tags.empty();
}

}  // namespace

core::json::ReadResult<TagChangeRecord> read_tag_change_record(std::string_view payload) {
    return core::json::read_text<TagChangeRecord>(payload, {.refuse_duplicate_keys = true});
}

core::Result<SetTagsResult> set_tags(ContentStore& store, const SettingsStore& settings,
                                     const std::vector<std::string>& paths, const std::vector<std::string>& add_tag_ids,
                                     const std::vector<std::string>& remove_tag_ids) {
    SetTagsResult result;
    // Without paths the tag ids are not looked up and no entry is logged, but can_undo is still
    // answered.
    if (paths.empty()) {
        result.can_undo = tag_change_log_count(store.lock().db());
        store.index_sync().sync_tags_to_index(paths);
        return result;
    }
    // All paths are checked before anything is written, so one bad path fails the whole call and
    // is named as the error's location.
    for (const auto& path : paths)
        if (!is_taggable_path(path))
            return core::fail(
                core::with_location(core::new_tervane_error(core::ErrorCode::InvalidInput, kTagPathNotAbsolute), path));
    // Read once, so a settings change during the call cannot split the paths between the two
    // behaviours.
    const bool portable = settings_snapshot(settings).tags.portable_sync;
    {
        auto locked = store.lock();
        // The ids are checked under the same lock that apply_changes then runs under.
        const auto tags = list_tags_from_store(locked.db());
        for (const auto* ids : {&add_tag_ids, &remove_tag_ids})
            for (const auto& id : *ids)
                if (!tags.contains(id)) return core::fail(core::ErrorCode::NotFound, kTagNotFound);
        auto changes = apply_changes(locked.db(), store.files(), paths, add_tag_ids, remove_tag_ids,
                                     store.clock().now_epoch_ms());
        if (!changes) return core::fail(content_db_error(changes.error()));
        // Counts assignments, not paths: two new tags on three paths give 6.
        result.updated = changes->size();
        result.can_undo = tag_change_log_count(locked.db());
    }
    // The conditional picks which counter to increment, so each listed path adds one to exactly
    // one of them, even if its tags did not change.
    if (portable)
        for (const auto& path : paths)
            ++(refresh_tags_stream(store, path) ? result.portable_written : result.portable_skipped);
    store.index_sync().sync_tags_to_index(paths);
    return result;
}

namespace {

// The entry's changes undone, newest first, and the entry popped, in one transaction.
core::sqlite::Result<void> revert(Database& db, std::int64_t entry, const TagChangeRecord& record,
                                  const core::Clock& clock) {
    TRY(auto transaction, core::sqlite::Transaction::begin(db, core::sqlite::TransactionMode::immediate));
    // For an entry of "remove a" then "add b", b is taken off first and a put back after it.
    for (auto item = record.changes.rbegin(); item != record.changes.rend(); ++item) {
        if (item->op == kTagChangeAdd) {
            // Matches by the keys recorded at the time, without an age limit. If the assignment
            // has gone since, no row is deleted and that is no error.
            TRY_VOID(db.run("DELETE FROM file_tags\nWHERE tag_id = ?1 AND (identity_key = ?2 OR path_key = ?3)",
                            item->tag_id, item->identity_key, item->path_key));
            continue;
        }
        // Without this check the insert would bring back an assignment for a tag that is no longer
        // defined.
        TRY(auto exists, db.query_text("SELECT 1 FROM tags WHERE id = ?1", item->tag_id));
        if (!exists) continue;
        // The log holds no time for a change, so the restored row is dated at the undo.
        TRY_VOID(db.run(kInsertAssignment, item->identity_key, item->path_key, item->path, item->tag_id,
                        clock.now_epoch_ms()));
    }
    // The undo itself is not logged, so the next one reaches the change before this and there is
    // no redo.
    TRY_VOID(db.run("DELETE FROM tag_change_log WHERE id = ?1", entry));
    return transaction.commit();
}

}  // namespace

core::Result<bool> undo_tag_change(ContentStore& store, const SettingsStore& settings) {
    const bool portable = settings_snapshot(settings).tags.portable_sync;
    std::vector<std::string> reverted_paths;
    {
        auto locked = store.lock();
        auto& db = locked.db();
        auto newest = db.prepare("SELECT id, payload_json FROM tag_change_log ORDER BY id DESC LIMIT 1");
        if (!newest) return core::fail(content_db_error(newest.error()));
        auto row = newest->step();
        if (!row) return core::fail(content_db_error(row.error()));
        // An empty log is a normal answer, not an error.
        if (!*row) return false;
        // The id and the payload are read out before the reset below, which ends access to the
        // row.
        const auto id = newest->column_int64(0);
        auto record = read_tag_change_record(newest->column_text(1));
        // A statement left open keeps a read lock, which the revert's write lock could then only be
        // refused on, not waited for.
        newest->reset();
        if (!record) {
            // Left in place it would stand in front of every older change until 50 newer ones
            // pushed it out.
            (void)db.run("DELETE FROM tag_change_log WHERE id = ?1", id);
            core::log_warn(kContentTarget, kTagChangeDropped,
                           {core::log_number("entry", id), core::log_display("error", record.error())});
            auto error = core::new_tervane_error(core::ErrorCode::Internal, kTagChangeCorrupt);
            error.detail = record.error();
            return core::fail(std::move(error));
        }
        if (auto reverted = revert(db, id, *record, store.clock()); !reverted)
            return core::fail(content_db_error(reverted.error()));
        // An entry that changed three tags on one path lists the path once, so its stream is
        // written once.
        for (const auto& item : record->changes)
            if (std::ranges::find(reverted_paths, item.path) == reverted_paths.end())
                reverted_paths.push_back(item.path);
    }
    // The database is already reverted here, so a stream that cannot be written does not turn the
    // undo into a failure.
    if (portable)
        for (const auto& path : reverted_paths) (void)refresh_tags_stream(store, path);
    store.index_sync().resync_index_tags();
    return true;
}

}  // namespace tervane::desktop
