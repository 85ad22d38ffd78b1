/*
 * Fills a journal database with jobs and temporary-file rows, then runs the start-up recovery on
 * it as a restarted program would. Recovery deletes partial files, keeps originals that were set
 * aside, and returns a report when there is something to tell the user. The rows behind that
 * report stay until clear_recovered_rows is called with it, so the order is journal, recover,
 * acknowledge. The journal object and the recovery functions work on one shared connection. The
 * tests check the report together with the files on disk, the rows left and the warnings logged.
 */
#include <gtest/gtest.h>

#include "operations/crash_recovery.hpp"
#include "operations/journal_db.hpp"
#include "operations/operation_journal.hpp"
#include "stores_fixture.hpp"
#include "tervane/core/json.hpp"
#include "tervane/ops/operation_json.hpp"

namespace tervane::desktop {
namespace {

namespace fs = std::filesystem;
using core::sqlite::GuardedDatabase;
using ops::JobStatus;
using ops::OperationKind;

// Apart from id, kind and status the job is fixed, so two calls with the same arguments give equal
// jobs and a test can rebuild what it expects. The item stays active even in a completed or
// cancelled job.
ops::OperationJob journalled_job(std::string_view id, OperationKind kind, JobStatus status) {
    ops::OperationJob job;
    job.id = id;
    job.kind = kind;
    job.status = status;
    job.sources = {"/a"};
    job.items = {{"item-0", "/a", "/b/a", "a", "file", ops::JobItemStatus::active, 4, 2, std::nullopt}};
    job.total_items = 1;
    return job;
}

class CrashRecoveryTest : public testing::StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        connection_ = open_operation_journal(root() / "config").value();
        journal_ = std::make_unique<SqliteOperationJournal>(connection_);
    }
    // A failed ASSERT in a helper leaves just the helper; the test body goes on with the failure
    // recorded.
    void add_job(std::string_view id, OperationKind kind, JobStatus status) {
        ASSERT_TRUE(journal_->save_job(journalled_job(id, kind, status)));
    }
    // A row as another program, or a damaged file, may have left it.
    void add_row(std::string_view id, std::string_view payload) {
        // The lock is held until the helper returns, so no test holds it while recovery runs.
        auto locked = connection_->lock();
        // Status and time are the same for the rows added here; they differ in id and payload.
        ASSERT_TRUE(
            locked->run("INSERT INTO operation_jobs (job_id, payload, status, updated_at) VALUES (?1, ?2, "
                        "'Running', 1)",
                        id, payload));
    }
    // The known content lets a test prove that a file survived unchanged, not merely that
    // something exists at its path.
    fs::path existing_file(std::string_view name) {
        const auto path = root() / "work" / name;
        testing::write_file(path, "data");
        return path;
    }
    // Gives "job path" strings sorted by path, so a whole-vector comparison does not depend on the
    // order of insertion.
    std::vector<std::string> temp_rows() {
        auto locked = connection_->lock();
        auto select = locked->prepare("SELECT job_id || ' ' || path FROM operation_temp_files ORDER BY path").value();
        std::vector<std::string> rows;
        while (select.step().value()) rows.push_back(select.column_text(0));
        return rows;
    }
    // The count comes back as text, so tests compare with "1" or "0"; an empty string would mean
    // that the query gave no value.
    std::string job_count() {
        auto locked = connection_->lock();
        return locked->query_text("SELECT COUNT(*) FROM operation_jobs").value().value_or("");
    }

    // Shared because the journal is built on the same connection that the tests hand to recovery.
    std::shared_ptr<GuardedDatabase> connection_;
    std::unique_ptr<SqliteOperationJournal> journal_;
};

// The file name decides the outcome: the .tervane-part- file is deleted, while the .tervane-old-
// file may be the last copy of the user's data, so it is kept and named in the message.
TEST_F(CrashRecoveryTest, DeletesPartialFileKeepsSetAsideOriginalAndSaysSo) {
    add_job("job-1", OperationKind::copy, JobStatus::running);
    const auto partial = existing_file(".tervane-part-report.pdf");
    const auto original = existing_file(".tervane-old-report.pdf");
    ASSERT_TRUE(journal_->add_temp_file("job-1", partial.string()));
    ASSERT_TRUE(journal_->add_temp_file("job-1", original.string()));

    const auto recovery = recover_operations(*connection_).value();

    EXPECT_EQ(recovery.cleaned_temp_files, std::vector<std::string>{partial.string()});
    EXPECT_FALSE(fs::exists(partial));
    EXPECT_EQ(testing::read_file(original), "data");
    EXPECT_EQ(recovery.message,
              "Tervane found 1 unfinished operation(s) from a previous session: copy. No files were permanently "
              "deleted. 1 temporary partial file(s) were cleaned up. 1 original file(s) set aside during a "
              "replacement were kept at: " +
                  original.string() + ".");
    // Built afresh, so the equality check covers the job's whole way into the database and back
    // out.
    const auto job = journalled_job("job-1", OperationKind::copy, JobStatus::running);
    EXPECT_EQ(recovery.incomplete_jobs, std::vector<ops::OperationJob>{job});
    EXPECT_TRUE(
        core::json::to_compact(recovery).starts_with(R"({"incompleteJobs":[)" + ops::serialize_operation_job(job)));

    // The original's row stays until the notice is acknowledged; the job's row stays too.
    EXPECT_EQ(temp_rows(), std::vector<std::string>{"job-1 " + original.string()});
    EXPECT_EQ(job_count(), "1");

    const auto warnings = log_->warnings();
    // Fatal on a mismatch, because the lines below index the first entry.
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0].message, "incomplete operation detected after restart");
    EXPECT_EQ(warnings[0].target, "tervane_desktop_lib::operation_journal");
    EXPECT_EQ(testing::field_value(warnings[0], "job_id"), "job-1");
    EXPECT_EQ(testing::field_value(warnings[0], "kind"), "copy");
    EXPECT_EQ(testing::field_value(warnings[0], "status"), "running");

    // A second start before acknowledging names the original again.
    EXPECT_NE(recover_operations(*connection_).value().message.find("kept at: " + original.string()),
              std::string::npos);

    // Acknowledging with the first report removes the job's row and the original's row, so the
    // next recovery has nothing to tell and returns nullopt.
    ASSERT_TRUE(clear_recovered_rows(*connection_, recovery));
    EXPECT_TRUE(temp_rows().empty());
    EXPECT_EQ(job_count(), "0");
    EXPECT_EQ(recover_operations(*connection_), std::nullopt);
}

// Calls the message builder directly. One permanent deletion among the kinds (delete_items,
// delete_from_trash or empty_trash) replaces the assurance that nothing was deleted with a
// warning; moving to Trash does not count as one. A cleaned count of 0 drops the clean-up
// sentence.
TEST_F(CrashRecoveryTest, MessageNamesTheJobsAndDeletionRisk) {
    struct Case {
        std::vector<OperationKind> kinds;
        std::size_t cleaned;
        std::string message;
    };
    const Case cases[] = {
        {{OperationKind::move, OperationKind::trash},
         0,
         "Tervane found 2 unfinished operation(s) from a previous session: move, move to Trash. No files were "
         "permanently deleted."},
        {{OperationKind::copy, OperationKind::delete_items},
         3,
         "Tervane found 2 unfinished operation(s) from a previous session: copy, permanent delete. A permanent "
         "deletion was interrupted, so some of its files may already be deleted. 3 temporary partial file(s) were "
         "cleaned up."},
        {{OperationKind::delete_from_trash},
         0,
         "Tervane found 1 unfinished operation(s) from a previous session: delete from Trash. A permanent deletion "
         "was interrupted, so some of its files may already be deleted."},
        {{OperationKind::empty_trash},
         0,
         "Tervane found 1 unfinished operation(s) from a previous session: empty Trash. A permanent deletion was "
         "interrupted, so some of its files may already be deleted."},
        {{OperationKind::new_folder_with_items, OperationKind::compress},
         1,
         "Tervane found 2 unfinished operation(s) from a previous session: new folder with items, compress. No "
         "files were permanently deleted. 1 temporary partial file(s) were cleaned up."},
    };
    for (const auto& c : cases) EXPECT_EQ(recovery_message(c.kinds, c.cleaned, {}), c.message);
    // With no jobs but a kept file the opening changes, and nothing is said about deletions either
    // way.
    EXPECT_EQ(recovery_message({}, 0, {"/x/.tervane-old-a"}),
              "Tervane found files kept from an unfinished operation of a previous session. 1 original file(s) set "
              "aside during a replacement were kept at: /x/.tervane-old-a.");
}

// Completed and failed both count as finished. The partial file is still deleted, but that alone
// gives no report.
TEST_F(CrashRecoveryTest, OnlyFinishedJobsGiveNoReportButTempRowsAreCleared) {
    add_job("done", OperationKind::copy, JobStatus::completed);
    add_job("failed", OperationKind::move, JobStatus::failed);
    const auto partial = existing_file(".tervane-part-x");
    ASSERT_TRUE(journal_->add_temp_file("done", partial.string()));
    // Neither this file nor its folder exists; the row must go all the same, or it would come back
    // at each start.
    ASSERT_TRUE(journal_->add_temp_file("done", (root() / "gone" / ".tervane-part-y").string()));

    EXPECT_EQ(recover_operations(*connection_), std::nullopt);
    EXPECT_FALSE(fs::exists(partial));
    EXPECT_TRUE(temp_rows().empty());
    EXPECT_TRUE(log_->warnings().empty());
}

// Paused and waiting_conflict count as unfinished and cancelled as finished, so of the three
// readable jobs a and b are reported.
TEST_F(CrashRecoveryTest, SkipsUnreadableRowsAndKeepsJournalOrder) {
    add_job("a", OperationKind::delete_items, JobStatus::paused);
    // A job that does not read whole is left out: broken text, an unknown kind, a key given
    // twice, text after the object, a missing field.
    const std::string stored = ops::serialize_operation_job(
        journalled_job("x", OperationKind::copy, JobStatus::running));
    add_row("broken", "{not json");
    // Keeps the valid text from the origin key onwards behind a new head. If that key were not
    // found, substr would throw instead of storing a wrong row.
    add_row("odd", R"({"id":"odd","kind":"teleport")" + stored.substr(stored.find(R"(,"origin")")));
    // substr(1) drops the opening brace, so the new id is followed by the job's own fields, its id
    // among them.
    add_row("twice", R"({"id":"twice",)" + stored.substr(1));
    add_row("trailing", stored + " x");
    add_row("partial", R"({"id":"partial","kind":"copy","status":"running"})");
    add_job("b", OperationKind::empty_trash, JobStatus::waiting_conflict);
    add_job("c", OperationKind::rename, JobStatus::cancelled);
    // A folder named like a partial file and a partial file that is gone are left alone.
    const auto folder = root() / "work" / ".tervane-part-dir";
    fs::create_directories(folder);
    ASSERT_TRUE(journal_->add_temp_file("a", folder.string()));

    const auto recovery = recover_operations(*connection_).value();
    // Job b was saved after the five unreadable rows, so this also shows that a bad row does not
    // end the reading.
    EXPECT_EQ(recovery.journal_job_ids, (std::vector<std::string>{"a", "b"}));
    EXPECT_TRUE(recovery.cleaned_temp_files.empty());
    EXPECT_TRUE(fs::is_directory(folder));
    EXPECT_EQ(recovery.message,
              "Tervane found 2 unfinished operation(s) from a previous session: permanent delete, empty Trash. A "
              "permanent deletion was interrupted, so some of its files may already be deleted.");
    // One warning for a and one for b; the unreadable rows add none.
    EXPECT_EQ(log_->warnings().size(), 2u);
}

TEST_F(CrashRecoveryTest, RowWhoseTextHidesANulDeletesNothing) {
    add_job("job-1", OperationKind::copy, JobStatus::running);
    const auto victim = existing_file("victim.txt");
    const auto partial = existing_file(".tervane-part-a");
    // The system call would see only the text before the NUL: the victim, or a partial file
    // that the row does not name.
    const std::string rows[] = {victim.string() + std::string("\0/.tervane-part-x", 17),
                                partial.string() + std::string("\0b", 2)};
    // The lengths 17 and 2 keep the NUL inside the strings; without them each literal would end at
    // once and the rows would be plain paths. As a whole, the first row ends in a partial file's
    // name, though a system call would reach victim.txt.
    for (const auto& row : rows) ASSERT_TRUE(journal_->add_temp_file("job-1", row));

    const auto recovery = recover_operations(*connection_).value();

    EXPECT_TRUE(recovery.cleaned_temp_files.empty());
    EXPECT_EQ(testing::read_file(victim), "data");
    EXPECT_EQ(testing::read_file(partial), "data");
    // The rows are dropped even though nothing was deleted for them.
    EXPECT_TRUE(temp_rows().empty());
}

// Both jobs are running copies, so clearing by status or emptying the tables would also remove the
// new one. Clearing has to go by the jobs in the report.
TEST_F(CrashRecoveryTest, AcknowledgingLeavesJobsOfThisRunAlone) {
    add_job("old", OperationKind::copy, JobStatus::running);
    const auto recovery = recover_operations(*connection_).value();
    add_job("new", OperationKind::copy, JobStatus::running);  // journalled by this run after the recovery
    ASSERT_TRUE(journal_->add_temp_file("new", "/tmp/.tervane-part-new"));

    ASSERT_TRUE(clear_recovered_rows(*connection_, recovery));
    EXPECT_EQ(job_count(), "1");
    EXPECT_EQ(temp_rows(), std::vector<std::string>{"new /tmp/.tervane-part-new"});
}

}  // namespace
}  // namespace tervane::desktop
