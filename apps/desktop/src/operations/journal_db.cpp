/*
 * Opens the operation journal in the config folder, or in memory when the file cannot be used. The
 * shared fallback opener receives the path, the texts for its errors and warning, and
 * open_journal_db, which prepares the schema on the connection it is given.
 */
#include "operations/journal_db.hpp"

#include "tervane/core/database_fallback.hpp"

namespace tervane::desktop {
namespace {

// Runs again on an existing database: IF NOT EXISTS keeps the tables and their rows, and OR IGNORE
// keeps a schema value already stored.
constexpr std::string_view kJournalSchema = R"sql(
PRAGMA journal_mode = WAL;
PRAGMA synchronous = NORMAL;
CREATE TABLE IF NOT EXISTS operation_jobs (
    job_id TEXT PRIMARY KEY,
    payload TEXT NOT NULL,
    status TEXT NOT NULL,
    updated_at INTEGER NOT NULL
);
CREATE TABLE IF NOT EXISTS operation_temp_files (
    job_id TEXT NOT NULL,
    path TEXT NOT NULL,
    PRIMARY KEY (job_id, path)
);
CREATE TABLE IF NOT EXISTS meta (
    key TEXT PRIMARY KEY,
    value TEXT NOT NULL
);
INSERT OR IGNORE INTO meta (key, value) VALUES ('operation_journal_schema', '1');
)sql";

constexpr core::FallbackTexts kJournalTexts{
    .folder_error = "Unable to create the application data directory.",
    .database_error = kJournalDatabaseError,
    .warning = "operation journal database unavailable; using in-memory fallback",
    .target = kJournalTarget,
};

}  // namespace

// Holds the connection's lock for the whole script and reports a failure as an internal error with
// the journal's text.
core::Result<void> open_journal_db(core::sqlite::GuardedDatabase& connection) {
    auto locked = connection.lock();
    return core::sqlite::as_internal(locked->execute(kJournalSchema), kJournalTexts.database_error);
}

core::Result<std::shared_ptr<core::sqlite::GuardedDatabase>> open_operation_journal(
    const std::filesystem::path& config_dir, std::chrono::milliseconds busy_timeout) {
    return core::open_with_memory_fallback(config_dir / kJournalFileName, kJournalTexts, open_journal_db, busy_timeout);
}

}  // namespace tervane::desktop
