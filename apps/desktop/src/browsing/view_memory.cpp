/*
 * Stores view preferences as rows of a SQLite table and finds them by provider and path. Commands
 * that take a key check it before locking the store, and database failures pass through checked()
 * to get one common error. Saving and renaming stamp the row with the current time, and that stamp
 * decides which rows are evicted; reading does not renew it. Pruning compares the stored local
 * paths with the file system.
 */
#include "browsing/view_memory.hpp"

#include <sys/stat.h>

#include <utility>
#include <vector>

#include "tervane/core/json_codec.hpp"
#include "tervane/core/unicode_text.hpp"

namespace tervane::desktop {
namespace {

namespace sql = core::sqlite;

constexpr std::string_view kSelectPrefs = "SELECT prefs FROM folder_views WHERE provider = ?1 AND path = ?2";
constexpr std::string_view kDeleteRow = "DELETE FROM folder_views WHERE provider = ?1 AND path = ?2";
// The row keeps its row id when its key is saved again.
constexpr std::string_view kUpsert =
    "INSERT INTO folder_views (provider, path, prefs, updated_at) VALUES (?1, ?2, ?3, ?4) "
    "ON CONFLICT (provider, path) DO UPDATE SET prefs = excluded.prefs, updated_at = excluded.updated_at";
// Equal stamps are settled by row id. With a limit of 2 and stamps 10, 20, 20 and 30, the row
// stamped 30 stays together with the 20 that has the higher row id.
constexpr std::string_view kEvict =
    "DELETE FROM folder_views WHERE rowid NOT IN "
    "(SELECT rowid FROM folder_views ORDER BY updated_at DESC, rowid DESC LIMIT ?1)";
// Changes part of the primary key, so it fails if the new path still has a row; rename_view_memory
// deletes that one first.
constexpr std::string_view kRename =
    "UPDATE folder_views SET path = ?3, updated_at = ?4 WHERE provider = ?1 AND path = ?2";
// Limited to local rows because is_folder can only ask this machine's file system.
constexpr std::string_view kSelectLocal = "SELECT provider, path FROM folder_views WHERE provider = 'local'";

// Gives every failed statement the same message, so each database call here is wrapped in it.
template <class T>
core::Result<T> checked(sql::Result<T> result) {
    return sql::as_internal(std::move(result), kViewMemoryDatabaseError);
}

// Trimming serves only this test. A path of blanks is refused, while " /a" passes and keeps its
// leading blank as part of the key.
core::Result<void> check_key(std::string_view provider, std::string_view path) {
    if (core::trim_blanks(provider).empty())
        return core::fail(core::ErrorCode::InvalidInput, "View memory provider is empty.");
    if (core::trim_blanks(path).empty()) return core::fail(core::ErrorCode::InvalidInput, "View memory path is empty.");
    return {};
}

// Any failure of stat answers false, not just a missing path, and prune_view_memory deletes rows
// on that answer.
bool is_folder(const std::string& path) {
    struct stat info{};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

core::Result<std::optional<core::json::Value>> get_view_memory(ViewMemoryStore& store, const std::string& provider,
                                                               const std::string& path) {
    TRY_VOID(check_key(provider, path));
    auto locked = store.lock();
    TRY(auto text, checked(locked->query_text(kSelectPrefs, provider, path)));
    // No row is a normal answer and not an error: the folder has no saved preferences.
    if (!text) return std::optional<core::json::Value>{};
    auto prefs = core::json::parse(*text);
    if (prefs && prefs->is_object()) return std::optional<core::json::Value>{std::move(*prefs)};
    // A damaged row would answer nothing forever; it goes, and the folder starts from defaults.
    (void)locked->run(kDeleteRow, provider, path);
    return std::optional<core::json::Value>{};
}

core::Result<void> save_view_memory(ViewMemoryStore& store, const core::Clock& clock, const std::string& provider,
                                    const std::string& path, const core::json::Value& prefs) {
    TRY_VOID(check_key(provider, path));
    if (!prefs.is_object()) return core::fail(core::ErrorCode::InvalidInput, "View preferences must be a JSON object.");
    const std::string text = core::json::to_compact(prefs);
    // Measured in bytes of the compact text, before the lock is taken; exactly 65536 bytes still
    // pass.
    if (text.size() > kMaxViewPreferencesBytes)
        return core::fail(core::ErrorCode::InvalidInput, "View preferences are too large.");
    auto locked = store.lock();
    // The upsert and the eviction belong together, and the commit is reached only when both have
    // succeeded.
    TRY(auto transaction, checked(sql::Transaction::begin(locked.db(), sql::TransactionMode::deferred)));
    TRY_VOID(checked(locked->run(kUpsert, provider, path, text, clock.now_epoch_ms())));
    // With 20000 rows stored, saving a new key makes 20001, and this drops the one with the oldest
    // stamp.
    TRY_VOID(checked(locked->run(kEvict, kMaxViewMemoryRows)));
    return checked(transaction.commit());
}

// Removing a key that has no row succeeds as well, since a delete that matches nothing is no
// error.
core::Result<void> remove_view_memory(ViewMemoryStore& store, const std::string& provider, const std::string& path) {
    TRY_VOID(check_key(provider, path));
    return checked(store.lock()->run(kDeleteRow, provider, path));
}

core::Result<void> reset_all_view_memory(ViewMemoryStore& store) {
    return checked(store.lock()->execute("DELETE FROM folder_views"));
}

core::Result<bool> rename_view_memory(ViewMemoryStore& store, const core::Clock& clock, const std::string& provider,
                                      const std::string& old_path, const std::string& new_path) {
    TRY_VOID(check_key(provider, old_path));
    TRY_VOID(check_key(provider, new_path));
    // Has to come before the delete below, which would otherwise remove the very row that is to be
    // kept.
    if (old_path == new_path) return false;
    auto locked = store.lock();
    TRY(auto transaction, checked(sql::Transaction::begin(locked.db(), sql::TransactionMode::deferred)));
    TRY_VOID(checked(locked->run(kDeleteRow, provider, new_path)));
    TRY_VOID(checked(locked->run(kRename, provider, old_path, new_path, clock.now_epoch_ms())));
    // Read right after the update, because it tells of the latest statement only; the delete
    // before it is not counted.
    const bool moved = locked->changes() > 0;
    TRY_VOID(checked(transaction.commit()));
    return moved;
}

// The rows to go are collected first and deleted afterwards, so the table does not change under
// the running query. The store stays locked during the file system checks too, and other commands
// wait until they are done.
core::Result<std::int64_t> prune_view_memory(ViewMemoryStore& store) {
    auto locked = store.lock();
    std::vector<std::pair<std::string, std::string>> gone;
    {
        // Declared in its own block so that the query is finished before the first delete.
        TRY(auto rows, checked(locked->prepare(kSelectLocal)));
        while (true) {
            TRY(bool has_row, checked(rows.step()));
            if (!has_row) break;
            auto provider = rows.column_optional_text(0);
            auto path = rows.column_optional_text(1);
            if (!provider || !path) continue;
            if (!is_folder(*path)) gone.emplace_back(std::move(*provider), std::move(*path));
        }
    }
    // One statement per row and no transaction: rows deleted before a failure stay deleted.
    std::int64_t removed = 0;
    for (const auto& [provider, path] : gone) {
        TRY_VOID(checked(locked->run(kDeleteRow, provider, path)));
        removed += locked->changes();
    }
    return removed;
}

}  // namespace tervane::desktop
