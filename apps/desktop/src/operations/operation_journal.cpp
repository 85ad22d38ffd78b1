#include "operations/operation_journal.hpp"

#include <algorithm>
#include <optional>

#include "operations/journal_db.hpp"
#include "tervane/ops/operation_json.hpp"

namespace tervane::desktop {
namespace {

template <class... Args>
core::Result<void> run(core::sqlite::GuardedDatabase& connection, std::string_view sql, const Args&... args) {
    auto locked = connection.lock();
    return core::sqlite::as_internal(locked->run(sql, args...), kJournalDatabaseError);
}

constexpr std::string_view kAddTempFile = "INSERT OR IGNORE INTO operation_temp_files (job_id, path) VALUES (?1, ?2)";
constexpr std::string_view kRemoveTempFile = "DELETE FROM operation_temp_files WHERE job_id = ?1 AND path = ?2";

// One statement per path, kept prepared, the removals first: a batch of small copies, or one
// part's row going as the next one's is stored, pays one commit. A single row's statement commits
// by itself: an extraction journals each file's part, and a transaction's own statements were a
// third of that cost.
core::Result<void> run_each(core::sqlite::GuardedDatabase& connection, std::string_view job_id,
                            const std::vector<std::string>& removed, const std::vector<std::string>& added) {
    auto locked = connection.lock();
    std::optional<core::sqlite::Transaction> transaction;
    if (removed.size() + added.size() > 1) {
        TRY(auto begun,
            core::sqlite::as_internal(core::sqlite::Transaction::begin(locked.db()), kJournalDatabaseError));
        transaction.emplace(std::move(begun));
    }
    for (const auto& [sql, paths] : {std::pair{kRemoveTempFile, &removed}, std::pair{kAddTempFile, &added}}) {
        if (paths->empty()) continue;
        TRY(auto statement, core::sqlite::as_internal(locked.db().prepare_cached(sql), kJournalDatabaseError));
        for (const auto& path : *paths) {
            TRY_VOID(core::sqlite::as_internal(statement->bind_all(job_id, path), kJournalDatabaseError));
            TRY_VOID(core::sqlite::as_internal(statement->run(), kJournalDatabaseError));
            statement->reset();
        }
    }
    if (!transaction) return {};
    return core::sqlite::as_internal(transaction->commit(), kJournalDatabaseError);
}

}  // namespace

core::Result<void> SqliteOperationJournal::save_job(const ops::OperationJob& job) {
    const std::string payload = ops::serialize_operation_job(job);
    const std::int64_t now = std::max<std::int64_t>(clock_->now_epoch_ms(), 0);
    return run(*connection_,
               "INSERT INTO operation_jobs (job_id, payload, status, updated_at)\n"
               "VALUES (?1, ?2, ?3, ?4)\n"
               "ON CONFLICT(job_id) DO UPDATE SET payload = excluded.payload, status = excluded.status, "
               "updated_at = excluded.updated_at",
               job.id, payload, ops::status_display_name(job.status), now);
}

core::Result<void> SqliteOperationJournal::delete_job(std::string_view job_id) {
    // The second statement runs whatever the first reported.
    auto jobs = run(*connection_, "DELETE FROM operation_jobs WHERE job_id = ?1", job_id);
    auto files = run(*connection_, "DELETE FROM operation_temp_files WHERE job_id = ?1", job_id);
    return jobs ? files : jobs;
}

core::Result<void> SqliteOperationJournal::add_temp_file(std::string_view job_id, std::string_view path) {
    return run(*connection_, kAddTempFile, job_id, path);
}

core::Result<void> SqliteOperationJournal::remove_temp_file(std::string_view job_id, std::string_view path) {
    return run(*connection_, kRemoveTempFile, job_id, path);
}

core::Result<void> SqliteOperationJournal::add_temp_files(std::string_view job_id,
                                                          const std::vector<std::string>& paths) {
    return run_each(*connection_, job_id, {}, paths);
}

core::Result<void> SqliteOperationJournal::remove_temp_files(std::string_view job_id,
                                                             const std::vector<std::string>& paths) {
    return run_each(*connection_, job_id, paths, {});
}

core::Result<void> SqliteOperationJournal::replace_temp_files(std::string_view job_id,
                                                              const std::vector<std::string>& removed,
                                                              const std::vector<std::string>& added) {
    return run_each(*connection_, job_id, removed, added);
}

}  // namespace tervane::desktop
