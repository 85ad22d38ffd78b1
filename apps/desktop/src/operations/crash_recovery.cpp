/*
 * Turns what a previous run left in the journal into one report for the user. recover_operations
 * reads the unfinished jobs and the temporary files, deletes partial copies, notes the set-aside
 * originals that still exist and composes the message. The rows behind the report stay until
 * clear_recovered_rows is called with it, so a report nobody acknowledged can be built again at
 * the next start. Recovery must run while no other instance has live jobs, because it treats all
 * rows it reads as leftovers.
 */
#include "operations/crash_recovery.hpp"
#include "tervane/core/json_record_codec.hpp"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "operations/journal_db.hpp"
#include "tervane/core/enum_table.hpp"
#include "tervane/core/log.hpp"
#include "tervane/core/path_rules.hpp"
#include "tervane/ops/operation_json.hpp"

namespace tervane::desktop {
namespace {

namespace fs = std::filesystem;
using core::sqlite::Database;
using ops::OperationKind;

// How the notice names each kind of operation, by kind value.
constexpr auto kKindLabels = core::enum_table<OperationKind, std::string_view>({
    "copy",
    "move",
    "move to Trash",
    "permanent delete",
    "restore from Trash",
    "delete from Trash",
    "empty Trash",
    "create",
    "rename",
    "duplicate",
    "new folder with items",
    "extract",
    "compress",
});

// Decides which closing sentence the notice gets. Moving to Trash is not among these kinds, since
// the files can still be restored.
constexpr bool deletes_permanently(OperationKind kind) {
    return kind == OperationKind::delete_items || kind == OperationKind::delete_from_trash ||
           kind == OperationKind::empty_trash;
}

// One row of operation_temp_files; a job may own several.
struct TempFileRow {
    std::string job_id;
    std::string path;
};

// Joins with a comma and a space: "copy" and "move" give "copy, move", and an empty list gives an
// empty text.
std::string joined(const std::vector<std::string>& parts) {
    std::string out;
    for (const auto& part : parts) {
        if (!out.empty()) out += ", ";
        out += part;
    }
    return out;
}

// The status inside the payload decides; the status column is only for people reading the file.
std::optional<std::vector<ops::OperationJob>> read_unfinished_jobs(Database& db) {
    // No status filter in the query, because the decision is made on the parsed payload below.
    auto select = db.prepare("SELECT payload FROM operation_jobs");
    // Nothing means the table could not be queried, which the caller keeps apart from an empty
    // list of jobs.
    if (!select) return std::nullopt;
    std::vector<ops::OperationJob> jobs;
    while (true) {
        auto row = select->step();
        // A failed step ends the loop like the last row does, so the jobs read up to then are
        // still reported.
        if (!row || !*row) break;
        auto job = ops::parse_operation_job(select->column_text(0));
        // One payload that does not parse is passed over and does not hide the other jobs.
        if (!job || ops::is_final(job->status)) continue;
        jobs.push_back(std::move(job).value());
    }
    return jobs;
}

// Reads rows in the same way as read_unfinished_jobs, with nothing for a failed prepare and a
// partial list for a failed step.
std::optional<std::vector<TempFileRow>> read_temp_files(Database& db) {
    auto select = db.prepare("SELECT job_id, path FROM operation_temp_files");
    if (!select) return std::nullopt;
    std::vector<TempFileRow> rows;
    while (true) {
        auto row = select->step();
        if (!row || !*row) break;
        rows.push_back({select->column_text(0), select->column_text(1)});
    }
    return rows;
}

// Judged on the path the system calls are given, so the name checked is the name they act on.
bool name_starts_with(const fs::path& path, std::string_view prefix) {
    return path.filename().string().starts_with(prefix);
}

// The files are judged by their own metadata: a link is a file, never followed.
std::optional<fs::file_type> own_type(const fs::path& path) {
    std::error_code ec;
    // symlink_status looks at the link itself, so a dangling link still counts as present; status
    // would report its missing target.
    const auto status = fs::symlink_status(path, ec);
    if (ec || status.type() == fs::file_type::not_found) return std::nullopt;
    return status.type();
}

// True just when this call removed the file, so the count in the notice leaves out files already
// gone and those that could not be removed.
bool delete_partial_file(const fs::path& path) {
    const auto type = own_type(path);
    // A directory is refused even when its name has the partial prefix; fs::remove would delete an
    // empty one.
    if (!type || *type == fs::file_type::directory) return false;
    std::error_code ec;
    return fs::remove(path, ec) && !ec;
}

// The rows of kept originals stay so that the notice can name them again until acknowledged.
void keep_only_rows(core::sqlite::GuardedDatabase& journal, const std::vector<TempFileRow>& kept) {
    // Clears the whole table and puts the kept rows back under one lock, so no other user of this
    // connection sees it half filled. The caller must not hold the journal lock when calling.
    auto locked = journal.lock();
    auto tx = core::sqlite::Transaction::begin(locked.db());
    (void)locked->execute("DELETE FROM operation_temp_files");
    // The table's key is job and path together, so OR IGNORE lets a repeated pair pass without an
    // error.
    for (const auto& row : kept)
        (void)locked->run("INSERT OR IGNORE INTO operation_temp_files (job_id, path) VALUES (?1, ?2)", row.job_id,
                          row.path);
    if (tx) (void)tx->commit();
}

}  // namespace

// Builds the text from up to three parts. The first depends on whether jobs were interrupted; the
// counts of cleaned and kept files follow only when they are above zero.
std::string recovery_message(const std::vector<OperationKind>& kinds, std::size_t cleaned_count,
                             const std::vector<std::string>& kept_originals) {
    std::string message;
    // Set-aside originals can outlast their job's row, so a report without any job needs its own
    // opening and says nothing about deletion.
    if (kinds.empty()) {
        message = "Tervane found files kept from an unfinished operation of a previous session.";
    } else {
        std::vector<std::string> labels;
        labels.reserve(kinds.size());
        // A kind that occurs twice is named twice, which keeps the list as long as the count
        // before it.
        for (auto kind : kinds) labels.emplace_back(core::enum_entry(kKindLabels, kind));
        message = "Tervane found " + std::to_string(kinds.size()) +
                  " unfinished operation(s) from a previous session: " + joined(labels) + ".";
        message += std::any_of(kinds.begin(), kinds.end(), deletes_permanently)
                       ? " A permanent deletion was interrupted, so some of its files may already be deleted."
                       : " No files were permanently deleted.";
    }
    if (cleaned_count > 0)
        message += " " + std::to_string(cleaned_count) + " temporary partial file(s) were cleaned up.";
    if (!kept_originals.empty())
        message += " " + std::to_string(kept_originals.size()) +
                   " original file(s) set aside during a replacement were kept at: " + joined(kept_originals) + ".";
    return message;
}

std::optional<OperationRecovery> recover_operations(core::sqlite::GuardedDatabase& journal) {
    std::optional<std::vector<ops::OperationJob>> found;
    std::optional<std::vector<TempFileRow>> temp_files;
    {
        // The lock covers just the two reads. It is released before the file work, and
        // keep_only_rows takes it again for itself.
        auto locked = journal.lock();
        found = read_unfinished_jobs(locked.db());
        // Without the jobs there is no report, and no file is touched.
        if (!found) return std::nullopt;
        temp_files = read_temp_files(locked.db());
    }

    OperationRecovery recovery;
    std::vector<OperationKind> kinds;
    for (const auto& job : *found) {
        kinds.push_back(job.kind);
        recovery.journal_job_ids.push_back(job.id);
    }

    std::vector<std::string> kept_originals;
    // If the temporary files could not be read, the interrupted jobs are still reported, with no
    // files cleaned or kept.
    if (temp_files) {
        std::vector<TempFileRow> kept_rows;
        for (const auto& row : *temp_files) {
            // A row whose text hides a NUL names another file at the system call: it is left alone.
            const auto system_path = core::to_system_path(row.path);
            // Its file is untouched, but the row is not among the kept ones and leaves the journal
            // with the rewrite.
            if (!system_path) continue;
            const fs::path& path = *system_path;
            if (name_starts_with(path, kPartialFilePrefix)) {
                if (delete_partial_file(path)) recovery.cleaned_temp_files.push_back(row.path);
            } else if (name_starts_with(path, kSetAsideOriginalPrefix) && own_type(path)) {
                // The original is only listed, never moved back or deleted; the user decides what
                // to do with it.
                kept_originals.push_back(row.path);
                kept_rows.push_back(row);
                // Acknowledging removes rows by job id, so the owner of a kept original must be
                // listed even if its job row is gone. With job "a" unfinished and kept files of
                // "a", "b" and "b", the ids become "a", "b".
                if (std::find(recovery.journal_job_ids.begin(), recovery.journal_job_ids.end(), row.job_id) ==
                    recovery.journal_job_ids.end())
                    recovery.journal_job_ids.push_back(row.job_id);
            }
        }
        // Kept in order, so an equal count means nothing left: the journal is not rewritten.
        if (kept_rows.size() != temp_files->size()) keep_only_rows(journal, kept_rows);
    }

    // Logged before the jobs are moved into the report below.
    for (const auto& job : *found)
        core::log_warn(kJournalTarget, kIncompleteOperationWarning,
                       {core::log_display("job_id", job.id),
                        core::log_display("kind", std::string(core::json::enum_name(job.kind))),
                        core::log_display("status", std::string(core::json::enum_name(job.status)))});

    // Partial files cleaned on their own do not make a report; they are removed without a notice.
    if (found->empty() && kept_originals.empty()) return std::nullopt;
    recovery.message = recovery_message(kinds, recovery.cleaned_temp_files.size(), kept_originals);
    // Moved last, because the loops and the check above still read the list.
    recovery.incomplete_jobs = std::move(found).value();
    return recovery;
}

// Deletes the job row and the temporary file rows of each listed id in one transaction. An id
// without rows in a table deletes nothing there and is no error.
core::Result<void> clear_recovered_rows(core::sqlite::GuardedDatabase& journal, const OperationRecovery& recovery) {
    auto locked = journal.lock();
    TRY(auto tx, core::sqlite::as_internal(core::sqlite::Transaction::begin(locked.db()), kJournalDatabaseError));
    for (const auto& id : recovery.journal_job_ids) {
        TRY_VOID(core::sqlite::as_internal(locked->run("DELETE FROM operation_jobs WHERE job_id = ?1", id),
                                           kJournalDatabaseError));
        TRY_VOID(core::sqlite::as_internal(locked->run("DELETE FROM operation_temp_files WHERE job_id = ?1", id),
                                           kJournalDatabaseError));
    }
    // Reached only when each delete succeeded; an earlier failure returns before the commit.
    return core::sqlite::as_internal(tx.commit(), kJournalDatabaseError);
}

}  // namespace tervane::desktop

// The codecs of the records declared in crash_recovery.hpp, compiled here once.
namespace tervane::core::json {
template struct Codec<desktop::OperationRecovery>;
}  // namespace tervane::core::json
