/*
 * Checks how the operation service starts its worker thread and what the SQLite journal keeps. Two
 * tests pass start_operation_service a spawner of their own: one goes through to the real thread
 * start and looks at the result, the other fails on purpose. The third calls the journal directly
 * and reads its tables back with plain queries over the same connection.
 */
#include <pthread.h>

#include <array>

#include <gtest/gtest.h>

#include "operations/journal_db.hpp"
#include "operations/operation_engine.hpp"
#include "stores_fixture.hpp"

namespace tervane::desktop {
namespace {

class OperationServiceTest : public testing::StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        connection_ = open_operation_journal(root() / "config").value();
        // The journal and the fixture hold the same guarded connection, so a test can query
        // exactly what the journal has just written.
        journal_ = std::make_shared<SqliteOperationJournal>(connection_);
        archive_ = new_archive_service(root() / "cache" / "archive-temp" / "session-1-1");
    }

    std::shared_ptr<core::sqlite::GuardedDatabase> connection_;
    std::shared_ptr<SqliteOperationJournal> journal_;
    std::shared_ptr<ArchiveService> archive_;
};

TEST_F(OperationServiceTest, WorkerRunsUnderItsNameUntilTheServiceGoes) {
    std::string worker_name;
    const WorkerSpawner recording = [&](std::function<void()> body) -> core::Result<std::thread> {
        auto thread = spawn_named_thread(kOperationWorkerName, std::move(body));
        if (thread) {
            std::array<char, 16> name{};
            // The name is set by the thread itself; wait until it has taken it.
            for (int i = 0; i < 1000 && std::string(name.data()) != "tervane-ops"; ++i) {
                // Gives up after 1000 tries, so a name that is never set fails the expectation
                // below instead of looping forever.
                pthread_getname_np(thread->native_handle(), name.data(), name.size());
                std::this_thread::yield();
            }
            worker_name = name.data();
        }
        return thread;
    };
    auto service = start_operation_service(archive_, journal_, {false, true}, recording).value();
    EXPECT_EQ(worker_name, "tervane-ops");
    EXPECT_EQ(service->engine()->copy_defaults(), (CopyDefaults{false, true}));
    EXPECT_EQ(service->engine()->job_count(), 0u);
    EXPECT_EQ(service->engine()->journal(), journal_);
    service.reset();  // joins the worker; a worker that never stopped would hang here
}

TEST_F(OperationServiceTest, ThreadThatCannotStartIsReported) {
    const WorkerSpawner refusing = [](std::function<void()>) -> core::Result<std::thread> {
        auto error = core::new_tervane_error(core::ErrorCode::Internal, "no threads");
        error.detail = "Resource temporarily unavailable";
        return core::unexpected(std::move(error));
    };
    auto service = start_operation_service(archive_, journal_, {}, refusing);
    ASSERT_FALSE(service);
    // The service puts its own message in place of "no threads" but passes the spawner's detail on
    // unchanged.
    EXPECT_EQ(service.error().message, "spawn operation engine worker");
    EXPECT_EQ(service.error().detail, "Resource temporarily unavailable");
}

TEST_F(OperationServiceTest, JournalRecordsJobsAndTemporaryFiles) {
    ASSERT_TRUE(journal_->save_job("j", R"({"id":"j"})", "queued", 1));
    // Saving the same id again replaces the row: the query below finds the new payload, "running"
    // and 2.
    ASSERT_TRUE(journal_->save_job("j", R"({"id":"j","x":1})", "running", 2));
    ASSERT_TRUE(journal_->add_temp_file("j", "/a/.tervane-part-1"));
    // Adding the same pair twice is accepted and still leaves one row, hence the count of 1.
    ASSERT_TRUE(journal_->add_temp_file("j", "/a/.tervane-part-1"));
    {
        // The inner scope gives the lock back before the journal, which shares this connection, is
        // used again.
        auto locked = connection_->lock();
        EXPECT_EQ(locked->query_text("SELECT payload || ' ' || status || ' ' || updated_at FROM operation_jobs").value(),
                  R"({"id":"j","x":1} running 2)");
        EXPECT_EQ(locked->query_text("SELECT COUNT(*) FROM operation_temp_files").value(), "1");
    }
    ASSERT_TRUE(journal_->remove_temp_file("j", "/a/.tervane-part-1"));
    ASSERT_TRUE(journal_->delete_job("j"));
    auto locked = connection_->lock();
    EXPECT_EQ(locked->query_text("SELECT COUNT(*) FROM operation_jobs").value(), "0");
    EXPECT_EQ(locked->query_text("SELECT COUNT(*) FROM operation_temp_files").value(), "0");
}

}  // namespace
}  // namespace tervane::desktop
