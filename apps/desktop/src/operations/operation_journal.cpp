#include "operations/operation_journal.hpp"

#include "operations/journal_db.hpp"

namespace tervane::desktop {
namespace {

template <class... Args>
core::Result<void> run(core::sqlite::GuardedDatabase& connection, std::string_view sql, const Args&... args) {
    auto locked = connection.lock();
    return core::sqlite::as_internal(locked->run(sql, args...), kJournalDatabaseError);
}

}  // namespace

core::Result<void> SqliteOperationJournal::save_job(std::string_view job_id, std::string_view payload_json,
                                                    std::string_view status, std::int64_t updated_at_ms) {
    return run(*connection_,
               "INSERT OR REPLACE INTO operation_jobs (job_id, payload, status, updated_at) VALUES (?1, ?2, ?3, ?4)",
               job_id, payload_json, status, updated_at_ms);
}

core::Result<void> SqliteOperationJournal::delete_job(std::string_view job_id) {
    return run(*connection_, "DELETE FROM operation_jobs WHERE job_id = ?1", job_id);
}

core::Result<void> SqliteOperationJournal::add_temp_file(std::string_view job_id, std::string_view path) {
    return run(*connection_, "INSERT OR IGNORE INTO operation_temp_files (job_id, path) VALUES (?1, ?2)", job_id,
               path);
}

core::Result<void> SqliteOperationJournal::remove_temp_file(std::string_view job_id, std::string_view path) {
    return run(*connection_, "DELETE FROM operation_temp_files WHERE job_id = ?1 AND path = ?2", job_id, path);
}

}  // namespace tervane::desktop
