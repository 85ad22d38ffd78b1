/*
 * Opens the view preferences database and prepares its tables. open_view_memory passes the file
 * path, the message texts and init_view_memory_db to the shared opener, which runs the set-up on
 * the connection it makes.
 */
#include "browsing/view_memory_db.hpp"

#include "tervane/core/database_fallback.hpp"

namespace tervane::desktop {
namespace {

// Runs at every opening, so each statement has to be repeatable: existing tables and an existing
// schema_version row are left as they are. The synchronous setting is not stored in the file and
// must be set again for each connection.
constexpr std::string_view kViewMemorySchema = R"sql(
PRAGMA journal_mode = WAL;
PRAGMA synchronous = NORMAL;
CREATE TABLE IF NOT EXISTS folder_views (
    provider TEXT NOT NULL,
    path TEXT NOT NULL,
    prefs TEXT NOT NULL,
    updated_at INTEGER NOT NULL,
    PRIMARY KEY (provider, path)
);
CREATE TABLE IF NOT EXISTS meta (
    key TEXT PRIMARY KEY,
    value TEXT NOT NULL
);
INSERT OR IGNORE INTO meta (key, value) VALUES ('schema_version', '1');
)sql";

constexpr core::FallbackTexts kViewMemoryTexts{
    .folder_error = "Unable to create the view memory directory.",
    .database_error = "View memory database error.",
    .warning = "view memory database unavailable; using in-memory fallback",
    .target = kViewMemoryTarget,
};

}  // namespace

core::Result<void> init_view_memory_db(core::sqlite::GuardedDatabase& connection) {
    auto locked = connection.lock();
    return core::sqlite::as_internal(locked->execute(kViewMemorySchema), kViewMemoryTexts.database_error);
}

core::Result<std::shared_ptr<core::sqlite::GuardedDatabase>> open_view_memory(const std::filesystem::path& config_dir,
                                                                              std::chrono::milliseconds busy_timeout) {
    return core::open_with_memory_fallback(config_dir / kViewMemoryFileName, kViewMemoryTexts, init_view_memory_db,
                                           busy_timeout);
}

}  // namespace tervane::desktop
