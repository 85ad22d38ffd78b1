/*
 * Brings three legacy SQLite files into the program's own stores, either whole or row by row. Each
 * import checks that the legacy file exists and whether a target does, then hands over to
 * install_legacy_database or merge_legacy_database. Both begin with a work copy that has its log
 * folded in and has passed a check, so the legacy file itself is only read. Installing renames
 * that copy into place; merging attaches it to the current database as "legacy" and runs a list of
 * INSERT statements in one transaction. Errors travel back as text and end up in a StepFailure.
 */
#include "legacy_import/legacy_databases.hpp"

#include <unistd.h>

#include <array>
#include <system_error>

#include "tervane/core/uuid.hpp"

namespace tervane::desktop {
namespace {

namespace fs = std::filesystem;
using core::sqlite::Database;

constexpr std::array<std::string_view, 2> kSidecars = {"-wal", "-shm"};

// Appended to the whole name, not swapped for the extension, because SQLite looks for
// content.db-wal beside content.db.
fs::path with_suffix(const fs::path& path, std::string_view suffix) {
    return fs::path(path.string() + std::string(suffix));
}

core::Unexpected<Failure> failed(std::string text) { return core::Unexpected<Failure>(std::move(text)); }

Attempt<void> copy_one(const fs::path& source, const fs::path& target) {
    std::error_code error;
    fs::copy_file(source, target, fs::copy_options::overwrite_existing, error);
    if (error) return failed("copy " + source.string() + " -> " + target.string() + ": " + error.message());
    return {};
}

Attempt<void> run(Database& db, std::string_view sql, std::string_view failure_prefix) {
    if (auto done = db.execute(sql); !done) return failed(std::string(failure_prefix) + done.error().text);
    return {};
}

// Folds the copied log into the file, then asks SQLite whether what it holds is whole.
Attempt<void> checkpoint_and_check(const fs::path& work, const fs::path& legacy) {
    auto db = Database::open(work, {.busy_timeout = core::sqlite::kDefaultBusyTimeout, .create = false});
    if (!db) return failed("check " + legacy.string() + ": " + db.error().text);
    (void)db->execute("PRAGMA wal_checkpoint(TRUNCATE);");
    auto verdict = db->query_text("PRAGMA quick_check");
    if (!verdict) return failed("check " + legacy.string() + ": " + verdict.error().text);
    // quick_check answers with the single text "ok" when it finds nothing wrong; other text
    // describes the problem and goes into the failure. The message names the legacy file, since
    // the work copy is deleted right after.
    if (verdict->value_or("") != "ok")
        return failed("check " + legacy.string() + ": " + verdict->value_or("no answer"));
    return {};
}

Attempt<void> copy_to_checked_work(const fs::path& legacy, const fs::path& work) {
    if (auto copied = copy_sqlite_with_sidecars(legacy, work); !copied) return copied;
    if (auto checked = checkpoint_and_check(work, legacy); !checked) {
        (void)remove_sqlite_files(work);
        return checked;
    }
    return {};
}

bool is_regular(const fs::path& path) {
    std::error_code error;
    return fs::is_regular_file(path, error);
}

bool exists_any(const fs::path& path) {
    std::error_code error;
    return fs::exists(fs::symlink_status(path, error));
}

// ---- content ---------------------------------------------------------------------------
constexpr MergeTable kContentTables[] = {
    // Legacy tags come in under the ids the map gives them; one whose name is already known maps
    // onto that tag and adds no row.
    {"tags",
     "INSERT OR IGNORE INTO main.tags (id, name, color, builtin, sort_order, created_at) "
     "SELECT m.id, l.name, l.color, l.builtin, l.sort_order, l.created_at FROM legacy.tags l "
     "JOIN temp.legacy_tag_map m ON m.legacy_id = l.id"},
    // Assignments follow their tag's mapped id; one whose tag the legacy file lacks is dropped.
    {"file_tags",
     "INSERT OR IGNORE INTO main.file_tags (identity_key, path_key, path, tag_id, updated_at) "
     "SELECT f.identity_key, f.path_key, f.path, m.id, f.updated_at FROM legacy.file_tags f "
     "JOIN temp.legacy_tag_map m ON m.legacy_id = f.tag_id"},
    {"file_properties",
     "INSERT OR IGNORE INTO main.file_properties (identity_key, path_key, path, comments, "
     "updated_at) SELECT identity_key, path_key, path, comments, updated_at FROM "
     "legacy.file_properties"},
    {"folder_customizations",
     "INSERT OR IGNORE INTO main.folder_customizations (path_key, path, color, label, "
     "icon, updated_at) SELECT path_key, path, color, label, icon, updated_at FROM "
     "legacy.folder_customizations"},
    {"metadata_cache",
     "INSERT OR IGNORE INTO main.metadata_cache (path_key, identity_key, modified_ms, size, "
     "metadata_json, extracted_at) SELECT path_key, identity_key, modified_ms, size, metadata_json, "
     "extracted_at FROM legacy.metadata_cache"},
};

// Tags are the same tag when their names match in any letter case (the name is unique that
// way). A legacy tag of a new name keeps its id unless the current file gives that id to another
// tag; then it takes a fresh one.
Attempt<void> map_legacy_tags(Database& db) {
    // The map is filled in three passes, and their order decides which rule wins. Say legacy has
    // t1 Work, t2 Home and t3 Trip, while main has t9 work and t2 Office: t1 maps to t9 by name,
    // t2 gets a new UUID because its id is taken, and t3 keeps its own id. The table is temporary,
    // so it belongs to this connection and vanishes with it.
    TRY_VOID(
        run(db, "CREATE TEMP TABLE legacy_tag_map (legacy_id TEXT PRIMARY KEY, id TEXT NOT NULL)", "merge tags: "));
    auto has_legacy = sqlite_table_exists(db, "legacy", "tags");
    if (!has_legacy) return core::Unexpected<Failure>(has_legacy.error());
    auto has_main = sqlite_table_exists(db, "main", "tags");
    if (!has_main) return core::Unexpected<Failure>(has_main.error());
    // The map stays empty when either file has no tags table. The file_tags statement joins
    // through it and so adds no rows in that case.
    if (!*has_legacy || !*has_main) return {};
    TRY_VOID(run(db,
                 "INSERT INTO temp.legacy_tag_map (legacy_id, id) SELECT l.id, m.id FROM legacy.tags l "
                 "JOIN main.tags m ON m.name = l.name COLLATE NOCASE",
                 "merge tags: "));
    auto taken = db.prepare(
        "SELECT l.id FROM legacy.tags l WHERE l.id NOT IN (SELECT legacy_id FROM temp.legacy_tag_map) "
        "AND EXISTS (SELECT 1 FROM main.tags m WHERE m.id = l.id)");
    if (!taken) return failed("merge tags: " + taken.error().text);
    // The ids are read out before the first insert, because the query reads the same map the
    // inserts change.
    std::vector<std::string> renamed;
    for (;;) {
        auto row = taken->step();
        if (!row) return failed("merge tags: " + row.error().text);
        if (!*row) break;
        renamed.push_back(taken->column_text(0));
    }
    for (const auto& id : renamed)
        if (auto added = db.run("INSERT INTO temp.legacy_tag_map (legacy_id, id) VALUES (?1, ?2)", id,
                                core::new_uuid_v4());
            !added)
            return failed("merge tags: " + added.error().text);
    // Takes every legacy tag still unmapped. Those already in the map hit its primary key on
    // legacy_id and are ignored, so this pass must come last.
    return run(db, "INSERT OR IGNORE INTO temp.legacy_tag_map (legacy_id, id) SELECT id, id FROM legacy.tags",
               "merge tags: ");
}

// Whether the current content file holds anything the user made (the built-in tags do not count).
Attempt<bool> holds_user_content(const fs::path& current) {
    // The answer decides whether the current file may be replaced outright, so a failed open or
    // count is returned as an error and never as false.
    auto db = Database::open(current, {.busy_timeout = core::sqlite::kDefaultBusyTimeout, .create = false});
    if (!db) return failed("cannot open " + current.string() + ": " + db.error().text);
    for (const std::string_view table : {"file_tags", "file_properties", "folder_customizations", "tag_change_log"}) {
        auto exists = sqlite_table_exists(*db, "main", table);
        if (!exists) return core::Unexpected<Failure>(exists.error());
        if (!*exists) continue;
        auto count = db->query_text("SELECT COUNT(*) FROM main." + std::string(table));
        if (!count) return failed("count " + std::string(table) + ": " + count.error().text);
        if (std::stoll(count->value_or("0")) > 0) return true;
    }
    auto exists = sqlite_table_exists(*db, "main", "tags");
    if (!exists) return core::Unexpected<Failure>(exists.error());
    if (!*exists) return false;
    auto custom = db->query_text("SELECT COUNT(*) FROM main.tags WHERE builtin = 0");
    if (!custom) return failed("count custom tags: " + custom.error().text);
    return std::stoll(custom->value_or("0")) > 0;
}

// ---- view memory and index -------------------------------------------------------------
constexpr std::string_view kFolderViewsTable =
    "CREATE TABLE IF NOT EXISTS main.folder_views (provider TEXT NOT NULL, path TEXT NOT NULL, prefs TEXT NOT NULL, "
    "updated_at INTEGER NOT NULL, PRIMARY KEY (provider, path))";
constexpr MergeTable kViewMemoryTables[] = {
    {"folder_views",
     "INSERT OR IGNORE INTO main.folder_views (provider, path, prefs, updated_at) SELECT provider, "
     "path, prefs, updated_at FROM legacy.folder_views"},
};
constexpr MergeTable kIndexTables[] = {
    {"smart_folders",
     "INSERT OR IGNORE INTO main.smart_folders (id, name, icon, color, query, scopes_json, match_mode, view_mode, "
     "sort_key, sort_dir, group_by, pinned, sort_order, created_at, updated_at) SELECT id, name, icon, color, query, "
     "scopes_json, match_mode, view_mode, sort_key, sort_dir, group_by, pinned, sort_order, created_at, updated_at "
     "FROM legacy.smart_folders"},
    {"recent_searches",
     "INSERT OR IGNORE INTO main.recent_searches (query_key, query, searched_at) SELECT "
     "query_key, query, searched_at FROM legacy.recent_searches"},
    {"gallery_sources",
     "INSERT OR IGNORE INTO main.gallery_sources (path_key, path, label, is_default, added_at) "
     "SELECT path_key, path, label, is_default, added_at FROM legacy.gallery_sources"},
    {"locations",
     "INSERT OR IGNORE INTO main.locations (path_key, path, label, enabled, added_at, last_indexed_at, "
     "last_error) SELECT path_key, path, label, enabled, added_at, last_indexed_at, last_error FROM "
     "legacy.locations"},
};

StepOutcome outcome_of(const Attempt<void>& done, std::string note) {
    if (!done) return StepFailure{done.error()};
    return StepNote{std::move(note)};
}

// Zero added rows give NothingImported, so a merge that found every row already present leaves no
// note. With 12 rows the content import reads "content.db merged (12 legacy
// tag/comment/customization rows added)".
StepOutcome merged_outcome(const Attempt<std::int64_t>& added, const std::string& before, const std::string& after) {
    if (!added) return StepFailure{added.error()};
    if (*added == 0) return NothingImported{};
    return StepNote{before + std::to_string(*added) + after};
}

}  // namespace

// For the label "index", process 812 and time 5000 the name is .migration-index-812-5000.db. The
// process id keeps two instances working in the same millisecond from sharing a work file.
fs::path migration_work_path(const fs::path& folder, std::string_view label, std::int64_t now_ms) {
    return folder / (".migration-" + std::string(label) + "-" + std::to_string(::getpid()) + "-" +
                     std::to_string(now_ms) + ".db");
}

// A file that isn't there is no error for fs::remove, so this succeeds when there is nothing to
// delete and can serve as clean-up after a rename.
Attempt<void> remove_sqlite_files(const fs::path& path) {
    for (const auto& file : {path, with_suffix(path, kSidecars[0]), with_suffix(path, kSidecars[1])}) {
        std::error_code error;
        fs::remove(file, error);
        if (error) return failed("remove " + file.string() + ": " + error.message());
    }
    return {};
}

Attempt<void> copy_sqlite_with_sidecars(const fs::path& source, const fs::path& target) {
    // Old side files have to go first: a -wal left from an earlier database would otherwise sit
    // beside the new main file, and SQLite could take it for that file's log.
    TRY_VOID(remove_sqlite_files(target));
    std::error_code error;
    fs::create_directories(target.parent_path(), error);
    if (error) return failed("create " + target.parent_path().string() + ": " + error.message());
    TRY_VOID(copy_one(source, target));
    // Committed changes may still be only in the -wal, so the main file alone could lack them. A
    // database that was closed normally usually has neither side file, so a missing one is
    // skipped.
    for (const auto suffix : kSidecars)
        if (is_regular(with_suffix(source, suffix)))
            TRY_VOID(copy_one(with_suffix(source, suffix), with_suffix(target, suffix)));
    return {};
}

Attempt<bool> sqlite_table_exists(Database& db, std::string_view schema, std::string_view table) {
    auto count = db.query_text(
        "SELECT COUNT(*) FROM " + std::string(schema) + ".sqlite_master WHERE type = 'table' AND name = ?1", table);
    if (!count) return failed("inspect " + std::string(schema) + " schema: " + count.error().text);
    return std::stoll(count->value_or("0")) > 0;
}

Attempt<void> install_legacy_database(const fs::path& legacy, const fs::path& target, std::string_view label,
                                      std::int64_t now_ms) {
    // The work copy sits in the target's folder so that the rename below stays within one folder
    // and need not cross file systems, which a rename cannot do.
    const fs::path work = migration_work_path(target.parent_path(), label, now_ms);
    TRY_VOID(copy_to_checked_work(legacy, work));
    // The checkpoint left the work copy whole in its main file.
    if (auto removed = remove_sqlite_files(target); !removed) {
        (void)remove_sqlite_files(work);
        return removed;
    }
    std::error_code error;
    // After a successful rename the clean-up that follows finds at most side files; after a failed
    // one it deletes the copy. It uses its own error_code, so the result of the rename is still
    // there to report.
    fs::rename(work, target, error);
    (void)remove_sqlite_files(work);
    if (error) return failed("replace " + target.string() + ": " + error.message());
    return {};
}

Attempt<std::int64_t> merge_legacy_database(const fs::path& current, const fs::path& legacy,
                                            const fs::path& work_folder, const MergePlan& plan, std::int64_t now_ms) {
    const fs::path work = migration_work_path(work_folder, plan.label, now_ms);
    TRY_VOID(copy_to_checked_work(legacy, work));
    // This lambda bounds the life of the connection: db is gone on every way out of it, before the
    // work files are deleted below.
    auto merged = [&]() -> Attempt<std::int64_t> {
        auto db = Database::open(current, {.busy_timeout = core::sqlite::kDefaultBusyTimeout, .create = false});
        if (!db) return failed("open " + current.string() + ": " + db.error().text);
        // Runs before the transaction begins, so a later rollback doesn't undo it.
        if (plan.preparation) TRY_VOID(run(*db, *plan.preparation, "prepare " + current.string() + ": "));
        std::string quoted;
        // The path becomes an SQL string literal, where a single quote is written twice: a'b turns
        // into a''b.
        for (const char c : work.string()) quoted.append(c == '\'' ? "''" : std::string(1, c));
        TRY_VOID(run(*db, "ATTACH DATABASE '" + quoted + "' AS legacy", "attach legacy database: "));
        TRY_VOID(run(*db, "BEGIN IMMEDIATE", "begin migration transaction: "));
        // An early return here ends only the inner lambda, so every failure it returns, a failed
        // COMMIT included, reaches the ROLLBACK below.
        auto body = [&]() -> Attempt<std::int64_t> {
            if (plan.before_tables) TRY_VOID(plan.before_tables(*db));
            std::int64_t total = 0;
            for (const auto& table : plan.tables) {
                TRY(bool in_legacy, sqlite_table_exists(*db, "legacy", table.table));
                TRY(bool in_main, sqlite_table_exists(*db, "main", table.table));
                if (!in_legacy || !in_main) continue;
                TRY_VOID(run(*db, table.statement, "merge " + std::string(table.table) + ": "));
                // changes() gives the rows the last statement really inserted, without the ignored
                // ones: five legacy rows of which two are known add 3. Rows that before_tables
                // wrote are left out, as the value is read only after a table's own statement.
                total += db->changes();
            }
            TRY_VOID(run(*db, "COMMIT", "commit migration transaction: "));
            return total;
        }();
        // The rollback has to come before the DETACH, which SQLite refuses while a transaction is
        // open.
        if (!body) (void)db->execute("ROLLBACK");
        (void)db->execute("DETACH DATABASE legacy");
        return body;
    }();
    (void)remove_sqlite_files(work);
    return merged;
}

StepOutcome import_legacy_content_db(const core::AppDirectories& root, const core::AppDirectories& current,
                                     std::int64_t now_ms) {
    const fs::path legacy = root.config / "content.db", target = current.config / "content.db";
    if (!is_regular(legacy)) return NothingImported{};
    if (!exists_any(target))
        return outcome_of(install_legacy_database(legacy, target, "content", now_ms),
                          "content.db copied (tags, comments and folder metadata restored)");
    auto user_data = holds_user_content(target);
    if (!user_data) return StepFailure{user_data.error()};
    // A current file in which the check found no user rows is replaced whole. That also brings
    // over a legacy tag_change_log, which the merge list doesn't include.
    if (!*user_data)
        return outcome_of(install_legacy_database(legacy, target, "content", now_ms),
                          "content.db replaced with legacy data (tags and tag assignments restored)");
    // map_legacy_tags has to go with these tables: the tags and file_tags statements join the
    // temporary map it creates and would fail without it.
    const MergePlan plan{"content", std::nullopt, kContentTables, map_legacy_tags};
    return merged_outcome(merge_legacy_database(target, legacy, current.config, plan, now_ms), "content.db merged (",
                          " legacy tag/comment/customization rows added)");
}

StepOutcome import_legacy_view_memory(const core::AppDirectories& root, const core::AppDirectories& current,
                                      std::int64_t now_ms) {
    const fs::path legacy = root.config / "view_memory.sqlite3", target = current.config / "view_memory.sqlite3";
    if (!is_regular(legacy)) return NothingImported{};
    if (!exists_any(target))
        return outcome_of(install_legacy_database(legacy, target, "view-memory", now_ms), "view_memory.sqlite3 copied");
    // The preparation creates folder_views if the current file lacks it; otherwise the merge would
    // skip the table and the legacy preferences would not come across.
    const MergePlan plan{"view-memory", kFolderViewsTable, kViewMemoryTables, {}};
    return merged_outcome(merge_legacy_database(target, legacy, current.config, plan, now_ms), "view memory merged (",
                          " folder view preferences added)");
}

StepOutcome import_legacy_index(const core::AppDirectories& root, const core::AppDirectories& current,
                                std::int64_t now_ms) {
    const fs::path legacy = root.data / "index.db", target = current.data / "index.db";
    if (!is_regular(legacy)) return NothingImported{};
    if (!exists_any(target))
        return outcome_of(install_legacy_database(legacy, target, "index", now_ms), "search index copied");
    // Only the tables listed in kIndexTables are merged; other tables of the legacy index come
    // across only when the file is copied whole. With no preparation, a listed table that the
    // current index lacks is skipped.
    const MergePlan plan{"index", std::nullopt, kIndexTables, {}};
    return merged_outcome(merge_legacy_database(target, legacy, current.data, plan, now_ms), "search metadata merged (",
                          " Smart Folder/search/gallery/location rows added)");
}

}  // namespace tervane::desktop
