/*
 * Checks what the operation journal leaves in SQLite by writing through the journal and reading
 * the tables back with plain SQL. Both sides share one guarded connection to a database under the
 * test's own root, so a query sees the writes at once. Job rows and temporary-file rows are tied
 * by the job id, and the tests follow them through saving, replacing, deleting and refused writes.
 * A clock set by hand makes the stored save time exact.
 */
#include <gtest/gtest.h>

#include "operations/journal_db.hpp"
#include "operations/operation_journal.hpp"
#include "stores_fixture.hpp"
#include "tervane/ops/operation_json.hpp"

namespace tervane::desktop {
namespace {

class OperationJournalTest : public testing::StoreTest {
protected:
    // Returns the first column of each row as text, so queries join further columns with ||. The
    // connection stays locked until the return.
    std::vector<std::string> rows(std::string_view sql) {
        auto locked = connection_->lock();
        auto select = locked->prepare(sql).value();
        std::vector<std::string> out;
        while (select.step().value()) out.push_back(select.column_text(0));
        return out;
    }

    std::shared_ptr<core::sqlite::GuardedDatabase> connection_ = open_operation_journal(root() / "config").value();
    std::shared_ptr<core::ManualClock> clock_ = std::make_shared<core::ManualClock>(1'750'000'000'123);
    // Declared after the connection and the clock because members are initialized in declaration
    // order and the journal takes both.
    SqliteOperationJournal journal_{connection_, clock_};
};

TEST_F(OperationJournalTest, RowHoldsTheWrittenJobItsStatusNameAndTheSaveTime) {
    ops::OperationJob job;
    job.id = "j";
    job.sources = {"/a \"quoted\""};
    ASSERT_TRUE(journal_.save_job(job));
    job.status = ops::JobStatus::waiting_conflict;
    job.pending_conflict = ops::ConflictInfo{"c", "/a", "/b/a", "file", "file", 1, 2, std::nullopt, 5, false};
    // Set 333 ms after the first save, so the time in the row shows that the second save wrote it.
    clock_->set(1'750'000'000'456);
    ASSERT_TRUE(journal_.save_job(job));

    // One row per job, replaced in place.
    EXPECT_EQ(rows("SELECT job_id || ' ' || status || ' ' || updated_at FROM operation_jobs"),
              std::vector<std::string>{"j WaitingConflict 1750000000456"});
    EXPECT_EQ(rows("SELECT payload FROM operation_jobs"), std::vector<std::string>{ops::serialize_operation_job(job)});
}

TEST_F(OperationJournalTest, TemporaryFilesAreListedOnceAndGoWithTheirJob) {
    ops::OperationJob job;
    job.id = "j";
    ASSERT_TRUE(journal_.save_job(job));
    // The first path is added twice; the repeat succeeds and adds no second row.
    for (const char* path : {"/a/.tervane-part-1", "/a/.tervane-part-1", "/a/.tervane-part-2"})
        ASSERT_TRUE(journal_.add_temp_file("j", path));
    // No job named other was saved, so a temporary file can be listed without a job row.
    ASSERT_TRUE(journal_.add_temp_file("other", "/a/.tervane-part-3"));
    ASSERT_TRUE(journal_.remove_temp_file("j", "/a/.tervane-part-2"));
    EXPECT_EQ(rows("SELECT job_id || ' ' || path FROM operation_temp_files ORDER BY path"),
              (std::vector<std::string>{"j /a/.tervane-part-1", "other /a/.tervane-part-3"}));

    ASSERT_TRUE(journal_.delete_job("j"));
    EXPECT_TRUE(rows("SELECT job_id FROM operation_jobs").empty());
    EXPECT_EQ(rows("SELECT job_id || ' ' || path FROM operation_temp_files"),
              std::vector<std::string>{"other /a/.tervane-part-3"});
}

TEST_F(OperationJournalTest, AListOfTemporaryFilesIsOneTransaction) {
    ASSERT_TRUE(journal_.add_temp_files("j", {"/a/p1", "/a/p2", "/a/p3"}));
    ASSERT_TRUE(journal_.remove_temp_files("j", {"/a/p1", "/a/p3"}));
    EXPECT_EQ(rows("SELECT path FROM operation_temp_files"), std::vector<std::string>{"/a/p2"});

    // A list that fails part-way leaves nothing of itself behind.
    {
        auto locked = connection_->lock();
        ASSERT_TRUE(
            locked->run("CREATE TRIGGER refuse BEFORE INSERT ON operation_temp_files WHEN NEW.path = 'bad' "
                        "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    }
    // The path /a/p4 comes before the refused one. ABORT by itself undoes only the failing
    // statement, so the missing /a/p4 shows that the whole list was rolled back.
    EXPECT_FALSE(journal_.add_temp_files("j", {"/a/p4", "bad"}));
    EXPECT_EQ(rows("SELECT path FROM operation_temp_files"), std::vector<std::string>{"/a/p2"});

    // A released part's row goes as the next one's is stored: a path released and taken again stays.
    ASSERT_TRUE(journal_.replace_temp_files("j", {"/a/p2"}, {"/a/p2", "/a/p5"}));
    // Releases /a/p5 while storing /a/p6; /a/p2 is in neither list and stays.
    ASSERT_TRUE(journal_.replace_temp_files("j", {"/a/p5"}, {"/a/p6"}));
    EXPECT_EQ(rows("SELECT path FROM operation_temp_files ORDER BY path"),
              (std::vector<std::string>{"/a/p2", "/a/p6"}));
    // Refused, it keeps the released rows too, and the start's cleanup finds them.
    EXPECT_FALSE(journal_.replace_temp_files("j", {"/a/p6"}, {"bad"}));
    EXPECT_EQ(rows("SELECT path FROM operation_temp_files ORDER BY path"),
              (std::vector<std::string>{"/a/p2", "/a/p6"}));
}

}  // namespace
}  // namespace tervane::desktop
