/*
 * Opens the content database and hands back a store that is ready to use. ContentOpening ends in
 * one of three ways: with the file as found, with a new file after the damaged one was renamed, or
 * with a database in memory. The store is then built around that connection, and under its lock
 * foreign keys are switched on, the schema is created and the built-in tags are seeded. Seeding
 * comes last because it reads and writes tables the schema makes. The only error a caller sees is
 * that of the in-memory fallback.
 */
#include "content/content_store.hpp"

#include <algorithm>
#include <array>

#include <fmt/format.h>

#include "tervane/core/atomic_file.hpp"
#include "tervane/core/log.hpp"

namespace tervane::desktop {
namespace {

namespace fs = std::filesystem;
using core::sqlite::Database;

// IF NOT EXISTS lets this run at each start without touching tables and rows already there; for
// the same reason a column changed here does not reach a database that already has the table.
// Deleting a tag clears its file_tags rows through the cascade, which SQLite performs only while
// foreign_keys is on for the connection.
constexpr std::string_view kContentSchema = R"sql(
CREATE TABLE IF NOT EXISTS meta (
    key TEXT PRIMARY KEY,
    value TEXT NOT NULL
);
CREATE TABLE IF NOT EXISTS tags (
    id TEXT PRIMARY KEY,
    name TEXT NOT NULL UNIQUE COLLATE NOCASE,
    color TEXT NOT NULL,
    builtin INTEGER NOT NULL DEFAULT 0,
    sort_order INTEGER NOT NULL DEFAULT 0,
    created_at INTEGER NOT NULL
);
CREATE TABLE IF NOT EXISTS file_tags (
    identity_key TEXT NOT NULL,
    path_key TEXT NOT NULL,
    path TEXT NOT NULL,
    tag_id TEXT NOT NULL,
    updated_at INTEGER NOT NULL,
    PRIMARY KEY (identity_key, tag_id),
    FOREIGN KEY (tag_id) REFERENCES tags(id) ON DELETE CASCADE
);
CREATE INDEX IF NOT EXISTS idx_file_tags_path ON file_tags(path_key);
CREATE TABLE IF NOT EXISTS file_properties (
    identity_key TEXT PRIMARY KEY,
    path_key TEXT NOT NULL,
    path TEXT NOT NULL,
    comments TEXT,
    updated_at INTEGER NOT NULL
);
CREATE INDEX IF NOT EXISTS idx_file_props_path ON file_properties(path_key);
CREATE TABLE IF NOT EXISTS folder_customizations (
    path_key TEXT PRIMARY KEY,
    path TEXT NOT NULL,
    color TEXT,
    label TEXT,
    icon TEXT,
    updated_at INTEGER NOT NULL
);
CREATE TABLE IF NOT EXISTS metadata_cache (
    path_key TEXT PRIMARY KEY,
    identity_key TEXT,
    modified_ms INTEGER,
    size INTEGER,
    metadata_json TEXT NOT NULL,
    extracted_at INTEGER NOT NULL
);
CREATE TABLE IF NOT EXISTS tag_change_log (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    created_at INTEGER NOT NULL,
    payload_json TEXT NOT NULL
);
)sql";

// Once written, later starts never seed again, so a built-in tag the user deleted stays deleted.
constexpr std::string_view kSeededKey = "builtin_tags_seeded";

// A user tag with the same id, or the same name in any letter case, keeps its built-in twin out.
void seed_builtin_tags(Database& db, std::int64_t now_ms) {
    // A failed read is treated like a missing marker, so seeding goes ahead.
    auto seeded = db.query_text("SELECT value FROM meta WHERE key = ?1", kSeededKey);
    if (seeded && seeded->has_value()) return;
    // The marker is written after the loop, so a start cut short halfway seeds again next time and
    // skips the ids already in place. Red gets sort_order 0 and gray 6.
    for (std::size_t order = 0; order < kBuiltinTags.size(); ++order) {
        const auto& tag = kBuiltinTags[order];
        (void)db.run(
            "INSERT OR IGNORE INTO tags (id, name, color, builtin, sort_order, created_at) "
            "VALUES (?1, ?2, ?3, 1, ?4, ?5)",
            tag.id, tag.name, tag.color, static_cast<std::int64_t>(order), now_ms);
    }
    (void)db.run("INSERT OR REPLACE INTO meta (key, value) VALUES (?1, '1')", kSeededKey);
}

// Companions of a database file that belong to its content: a hot journal left beside a new
// file would be rolled back into it.
constexpr std::array<std::string_view, 3> kCompanionSuffixes = {"-journal", "-wal", "-shm"};

// The argument ends the check at the first problem, which is enough to decide; a sound database
// answers with the single row "ok".
constexpr std::string_view kQuickCheck = "PRAGMA quick_check(1)";
constexpr std::string_view kQuickCheckPassed = "ok";

core::Result<Database> open_memory() {
    return core::sqlite::as_internal(Database::open_memory(), kContentMemoryFailure);
}

// The file stays as it is; this run keeps its content in memory.
core::Result<Database> keep_in_memory(std::string_view why) {
    core::log_warn(kContentTarget, kContentFallbackWarning, {core::log_display("error", std::string(why))});
    return open_memory();
}

// One attempt at opening, kept as an object so that its steps share the file path, the SQLite
// options and the note of where a damaged file went.
class ContentOpening {
public:
    ContentOpening(fs::path file, const ContentOpenOptions& options)
        : file_(std::move(file)), options_(options), sqlite_options_{.busy_timeout = options.busy_timeout} {}

    core::Result<Database> open() {
        // A successful open does not prove the file sound, since SQLite may not read the damaged
        // part until a query needs it; hence the quick check below. Corruption found at either
        // step sets the file aside, while any other error leaves it in place and moves this run to
        // memory.
        auto opened = Database::open(file_, sqlite_options_);
        if (!opened)
            return opened.error().is_corruption() ? set_aside_and_reopen() : keep_in_memory(opened.error().text);
        auto check = opened->query_text(kQuickCheck);
        if (check && *check == kQuickCheckPassed) return std::move(opened).value();
        // Two cases fall through to setting the file aside: a check that ran but did not answer
        // "ok", and one that failed with a corruption error.
        if (!check && !check.error().is_corruption()) return keep_in_memory(check.error().text);
        // Closed before it is renamed.
        { Database closing = std::move(opened).value(); }
        return set_aside_and_reopen();
    }

    // Meaningful only after open(), which fills it when a file was set aside. The path is moved
    // out, so call this once.
    std::optional<fs::path> take_set_aside() { return std::move(set_aside_as_); }

private:
    core::Result<Database> set_aside_and_reopen() {
        const auto target = corrupt_content_db_path(file_.parent_path(), options_.clock->now_epoch_ms());
        auto& writer = core::local_file_writer();
        // Reopening would hand the same damaged file back; leave it untouched instead.
        if (auto moved = writer.rename_without_replacing(file_, target); !moved)
            return keep_in_memory(core::error_debug_text(moved.error()));
        // Runs only after the database itself was moved. Each companion follows under the matching
        // name, so with the clock at 5 content.db-wal becomes content.corrupt-5.db-wal; one that
        // cannot be renamed is removed, to keep it from the new file.
        for (const auto suffix : kCompanionSuffixes) {
            const fs::path companion = file_.string() + std::string(suffix);
            std::error_code ec;
            // symlink_status does not follow links, so a dangling link under a companion's name
            // still counts as present.
            if (!fs::exists(fs::symlink_status(companion, ec))) continue;
            if (!writer.rename_without_replacing(companion, target.string() + std::string(suffix)))
                writer.remove_file(companion);
        }
        // Recorded before the new file is opened, so the store reports the moved file even when
        // this run ends up in memory.
        set_aside_as_ = target;
        core::log_warn(kContentTarget, kContentSetAsideWarning, {core::log_path("file", target.string())});
        auto fresh = Database::open(file_, sqlite_options_);
        if (!fresh) return keep_in_memory(fresh.error().text);
        return std::move(fresh).value();
    }

    fs::path file_;
    // A reference, so the options must outlive this object.
    const ContentOpenOptions& options_;
    core::sqlite::OpenOptions sqlite_options_;
    std::optional<fs::path> set_aside_as_;
};

}  // namespace

fs::path corrupt_content_db_path(const fs::path& config_dir, std::int64_t epoch_ms) {
    // A clock at 1700 gives content.corrupt-1700.db, one at -5 gives content.corrupt-0.db.
    return config_dir / fmt::format("content.corrupt-{}.db", std::max<std::int64_t>(epoch_ms, 0));
}

core::Result<std::shared_ptr<ContentStore>> open_content_store(const fs::path& config_dir,
                                                               const ContentOpenOptions& options) {
    ContentOpening opening(config_dir / kContentFileName, options);
    TRY(auto db, opening.open());
    auto store = std::make_shared<ContentStore>(
        std::move(db), ContentSeams{options.clock, options.files, options.index_sync}, opening.take_set_aside());
    {
        // Seeding below is given the locked database and not the store, because a second
        // store->lock() here would wait on the mutex this scope already holds.
        auto locked = store->lock();
        // Every statement's failure is ignored: the store is used in whatever state they left it.
        (void)locked->execute("PRAGMA foreign_keys = ON;");
        (void)locked->execute(kContentSchema);
        seed_builtin_tags(locked.db(), options.clock->now_epoch_ms());
    }
    return store;
}

}  // namespace tervane::desktop
