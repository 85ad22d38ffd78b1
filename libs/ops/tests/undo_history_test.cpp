// Undo and redo on real files, with the freedesktop Trash in a folder of the test's own: what
// each kind's undo puts back, where its entry goes afterwards, and that nothing is ever deleted.

#include "tervane/ops/undo_history.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "job_waiter.hpp"
#include "tervane/ops/operation_planner.hpp"
#include "tervane/ops/operation_service.hpp"
#include "tervane/ops/trash_listing.hpp"
#include "tervane/ops/trash_tasks.hpp"
#include "tervane/testing/temp_dir.hpp"

namespace tervane::ops {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using test_support::read_file;
using test_support::TempDir;
using test_support::write_file;

// Fixture that gives each test its own operation engine, its own Trash under a temporary folder,
// and a waiter to follow jobs. run() and undo() queue a job and block until its status is final,
// so the following lines can check the disk and the history at once. A job that stops to ask about
// an error never gets there by itself, and tests expecting one queue it on engine_ directly.
class UndoHistory : public ::testing::Test {
protected:
    UndoHistory() {
        environment_.set("XDG_DATA_HOME", (dir_ / "data").string());
        // trash_ holds a pointer to environment_, and so do the copies of it handed to the
        // planner; environment_ must outlive them all.
        trash_.environment = &environment_;
        // An empty mount table keeps the mounts of the machine running the tests out of the Trash
        // lookups.
        trash_.read_mount_table = [] { return std::string(); };
        start(undo_trash_in(trash_));
    }
    // Builds a fresh engine, whose history is empty, while the files and the Trash on disk stay as
    // they are. A test may call it again midway to swap in another undo_trash.
    void start(std::shared_ptr<const UndoTrash> undo_trash) {
        service_.reset();
        EngineSeams seams;
        seams.undo_trash = std::move(undo_trash);
        // The listing lambda captures this copy by value, so it does not depend on the fixture's
        // this pointer.
        const TrashContext trash = trash_;
        // Planning gets the fixture's own Trash whatever undo_trash was passed in, so a replaced
        // undo_trash leaves this listing and these runners untouched.
        PlanningSeams planning{nullptr,
                               [trash]() -> core::Result<std::vector<TrashItem>> { return list_recycle_bin(trash); },
                               trash_removal_runners(trash_), nullptr};
        engine_ = std::make_shared<OperationEngine>(std::make_shared<TaskPlanner>(planning), nullptr, nullptr, seams);
        waiter_ = std::make_unique<testing::JobWaiter>(*engine_);
        service_ = start_operation_service(engine_).value();
    }

    OperationJob finished(const std::string& id) { return waiter_->wait_final(id); }
    // Skips the error the job asks about.
    void skip_its_error(const std::string& id) {
        // A final status also ends the wait, so a job that never asks fails the assertion below
        // instead of being waited on for an error that cannot come.
        const auto job = waiter_->wait_for(id,
                                           [](const OperationJob& j) { return j.pending_error || is_final(j.status); });
        // ASSERT leaves only this helper, not the test that called it.
        ASSERT_TRUE(job.pending_error) << "the job ended without asking";
        ASSERT_TRUE(engine_->resolve_error(job.id, {job.pending_error->id, ErrorAction::skip}));
    }
    // A refused request is recorded as a test failure and yields a default job, so the caller's
    // own checks still run.
    OperationJob run(OperationKind kind, std::vector<std::string> sources, std::optional<std::string> destination,
                     std::optional<std::string> name = std::nullopt) {
        OperationRequest request;
        request.kind = kind;
        request.sources = std::move(sources);
        request.destination = std::move(destination);
        request.name = std::move(name);
        auto job = engine_->enqueue_operation(request);
        EXPECT_TRUE(job) << job.error().message;
        return job ? finished(job->id) : OperationJob{};
    }
    // Takes the newest entry of the undo stack, or of the redo stack when redo is true.
    OperationJob undo(bool redo = false) {
        auto job = engine_->undo_or_redo(redo);
        EXPECT_TRUE(job) << job.error().message;
        return job ? finished(job->id) : OperationJob{};
    }
    // Sorted, so that expectations do not depend on the order in which the Trash lists its
    // entries.
    std::vector<std::string> trashed_originals() {
        std::vector<std::string> out;
        for (const auto& item : list_recycle_bin(trash_)) out.push_back(item.original_path);
        std::sort(out.begin(), out.end());
        return out;
    }
    std::string path(const std::string& relative) const { return (dir_ / relative).string(); }

    // Members are destroyed in reverse order: the service, the waiter and the engine go before the
    // Trash context, its environment and the folder they work on.
    TempDir dir_;
    core::MapEnvironment environment_;
    TrashContext trash_;
    std::shared_ptr<OperationEngine> engine_;
    std::unique_ptr<testing::JobWaiter> waiter_;
    std::unique_ptr<OperationService> service_;
};

TEST_F(UndoHistory, EmptyStacksRefuseWithTheirOwnTexts) {
    EXPECT_EQ(engine_->history(), OperationHistory{});
    for (const bool redo : {false, true}) {
        const auto refused = engine_->undo_or_redo(redo);
        ASSERT_FALSE(refused);
        EXPECT_EQ(refused.error().code, core::ErrorCode::InvalidInput);
        EXPECT_EQ(refused.error().message, redo ? kNothingToRedo : kNothingToUndo);
    }
}

TEST_F(UndoHistory, UndoingACopySendsTheCopiesToTheTrashAndLeavesTheSources) {
    write_file(dir_ / "a.txt", "a");
    write_file(dir_ / "b.txt", "b");
    fs::create_directories(dir_ / "dst");
    const auto copy = run(OperationKind::copy, {path("a.txt"), path("b.txt")}, path("dst"));
    ASSERT_EQ(copy.status, JobStatus::completed);
    EXPECT_TRUE(copy.undoable);
    // The summary counts items and gives the destination folder's name, not its path: two files
    // copied into .../dst read as copy, 2, "dst".
    EXPECT_EQ(engine_->history(), (OperationHistory{HistoryEntrySummary{OperationKind::copy, 2, "dst"}, std::nullopt}));

    const auto undone = undo();
    EXPECT_EQ(undone.status, JobStatus::completed);
    EXPECT_EQ(undone.origin, JobOrigin::undo);
    EXPECT_EQ(undone.kind, OperationKind::copy);
    EXPECT_EQ(undone.sources, std::vector<std::string>{path("dst/a.txt")}) << "one source whatever the steps";
    EXPECT_EQ(undone.total_items, 2u);
    EXPECT_EQ(undone.destination, std::nullopt) << "every step recycles";
    // An item id joins the first eight characters of the job id and the item's index: job
    // "abcdef12..." has "item-abcdef12-0" first.
    EXPECT_EQ(undone.items[0].id, "item-" + undone.id.substr(0, 8) + "-0");
    EXPECT_FALSE(fs::exists(dir_ / "dst" / "a.txt"));
    EXPECT_FALSE(fs::exists(dir_ / "dst" / "b.txt"));
    EXPECT_EQ(read_file(dir_ / "a.txt"), "a");
    EXPECT_EQ(trashed_originals(), (std::vector<std::string>{path("dst/a.txt"), path("dst/b.txt")}));
    // The entry has changed stacks with its summary intact; the redo below brings it back.
    EXPECT_EQ(engine_->history(), (OperationHistory{std::nullopt, HistoryEntrySummary{OperationKind::copy, 2, "dst"}}));

    const auto redone = undo(true);
    EXPECT_EQ(redone.status, JobStatus::completed);
    EXPECT_EQ(redone.items[0].name, "a.txt") << "named after its Trash entry";
    // Destination is the full path the first step restores to, not the folder that holds it.
    EXPECT_EQ(redone.destination, path("dst/a.txt"));
    EXPECT_EQ(read_file(dir_ / "dst" / "a.txt"), "a");
    EXPECT_EQ(read_file(dir_ / "dst" / "b.txt"), "b");
    EXPECT_TRUE(trashed_originals().empty());
    EXPECT_EQ(engine_->history(), (OperationHistory{HistoryEntrySummary{OperationKind::copy, 2, "dst"}, std::nullopt}));
}

TEST_F(UndoHistory, TrashAndRestoreAreUndoneThroughTheTrashBothWays) {
    write_file(dir_ / "t.txt", "t");
    ASSERT_EQ(run(OperationKind::trash, {path("t.txt")}, std::nullopt).status, JobStatus::completed);
    EXPECT_EQ(trashed_originals(), std::vector<std::string>{path("t.txt")});
    const auto back = undo();
    EXPECT_EQ(back.status, JobStatus::completed);
    EXPECT_EQ(back.items[0].name, "t.txt");
    EXPECT_EQ(read_file(dir_ / "t.txt"), "t");
    EXPECT_TRUE(trashed_originals().empty());
    undo(true);
    EXPECT_FALSE(fs::exists(dir_ / "t.txt"));
    EXPECT_EQ(trashed_originals(), std::vector<std::string>{path("t.txt")});

    // Restored by hand, then undone: back to the Trash, never deleted.
    const std::string id = list_recycle_bin(trash_).front().id;
    // A restore takes Trash entry ids as its sources, not paths, and has no destination, hence the
    // empty name in the summary below.
    ASSERT_EQ(run(OperationKind::restore, {id}, std::nullopt).status, JobStatus::completed);
    EXPECT_EQ(read_file(dir_ / "t.txt"), "t");
    EXPECT_EQ(engine_->history().undo, (HistoryEntrySummary{OperationKind::restore, 1, std::nullopt}));
    undo();
    EXPECT_FALSE(fs::exists(dir_ / "t.txt"));
    EXPECT_EQ(trashed_originals(), std::vector<std::string>{path("t.txt")});
}

TEST_F(UndoHistory, UndoingATrashJobAfterItsEntryWasPurgedNamesTheEntryByItsId) {
    write_file(dir_ / "p.txt", "p");
    ASSERT_EQ(run(OperationKind::trash, {path("p.txt")}, std::nullopt).status, JobStatus::completed);
    // Taken before the purge, since the entry cannot be listed afterwards.
    const TrashItem entry = list_recycle_bin(trash_).front();
    fs::remove(*entry.data_path);
    fs::remove(*entry.metadata_path);
    // Queued directly because undo() would wait for a final status while this job waits for an
    // answer.
    auto queued = engine_->undo_or_redo(false);
    ASSERT_TRUE(queued);
    // With the entry gone from the Trash there is no file name to show, so the id the undo log
    // kept stands in for it.
    EXPECT_EQ(queued->items[0].name, entry.id);
    EXPECT_EQ(queued->items[0].kind, "file");
    const auto asking = waiter_->wait_for(queued->id,
                                          [](const OperationJob& j) { return j.pending_error || is_final(j.status); });
    ASSERT_TRUE(asking.pending_error);
    EXPECT_EQ(asking.pending_error->error.message, kTrashItemUnavailable);
    ASSERT_TRUE(engine_->resolve_error(asking.id, {asking.pending_error->id, ErrorAction::skip}));
    EXPECT_EQ(finished(queued->id).failed_items, 1u);
}

TEST_F(UndoHistory, MoveAndRenameGoBackAndAgainKeepingTheFirstJobsDescription) {
    write_file(dir_ / "m.txt", "moved");
    fs::create_directories(dir_ / "dst");
    ASSERT_EQ(run(OperationKind::move, {path("m.txt")}, path("dst")).status, JobStatus::completed);
    const auto back = undo();
    EXPECT_EQ(back.destination, path("m.txt"));
    EXPECT_EQ(read_file(dir_ / "m.txt"), "moved");
    EXPECT_FALSE(fs::exists(dir_ / "dst" / "m.txt"));
    const auto again = undo(true);
    EXPECT_EQ(again.origin, JobOrigin::redo);
    EXPECT_EQ(read_file(dir_ / "dst" / "m.txt"), "moved");
    // The summary still describes the first move into "dst", although the undo in between had
    // m.txt as its destination.
    EXPECT_EQ(engine_->history(), (OperationHistory{HistoryEntrySummary{OperationKind::move, 1, "dst"}, std::nullopt}));

    write_file(dir_ / "old.txt", "r");
    ASSERT_EQ(run(OperationKind::rename, {path("old.txt")}, std::nullopt, "new.txt").status, JobStatus::completed);
    // The rename is the newest entry, so it is the one undone, ahead of the earlier move.
    undo();
    EXPECT_EQ(read_file(dir_ / "old.txt"), "r");
    EXPECT_FALSE(fs::exists(dir_ / "new.txt"));
    EXPECT_TRUE(trashed_originals().empty()) << "moves back recycle nothing";
}

TEST_F(UndoHistory, UndoingANewFolderWithItemsMovesTheItemsOutBeforeTheFolderGoes) {
    write_file(dir_ / "x.txt", "x");
    write_file(dir_ / "y.txt", "y");
    const auto made = run(OperationKind::new_folder_with_items, {path("x.txt"), path("y.txt")}, dir_.path().string(),
                          "Box");
    ASSERT_EQ(made.status, JobStatus::completed);
    const auto undone = undo();
    // Two moves and one recycle. Were Box recycled first, x.txt and y.txt would go to the Trash
    // inside it and the moves would find nothing at their sources.
    ASSERT_EQ(undone.items.size(), 3u);
    EXPECT_EQ(undone.items[0].source, path("Box/x.txt"));
    EXPECT_EQ(undone.items[1].source, path("Box/y.txt"));
    EXPECT_EQ(undone.items[2].source, path("Box"));
    EXPECT_EQ(undone.items[2].kind, "folder");
    EXPECT_EQ(read_file(dir_ / "x.txt"), "x");
    EXPECT_EQ(read_file(dir_ / "y.txt"), "y");
    EXPECT_EQ(trashed_originals(), std::vector<std::string>{path("Box")}) << "an empty folder, never deleted";
}

TEST_F(UndoHistory, AnUndoThatAchievesNothingPutsItsEntryBackAndAFailedOneLosesIt) {
    write_file(dir_ / "m.txt", "m");
    fs::create_directories(dir_ / "dst");
    ASSERT_EQ(run(OperationKind::move, {path("m.txt")}, path("dst")).status, JobStatus::completed);
    const OperationHistory before = engine_->history();
    // The moved item went away meanwhile: the step is skipped at its error prompt.
    fs::remove(dir_ / "dst" / "m.txt");
    auto queued = engine_->undo_or_redo(false);
    ASSERT_TRUE(queued);
    skip_its_error(queued->id);
    const auto nothing = finished(queued->id);
    EXPECT_EQ(nothing.status, JobStatus::completed_with_errors);
    EXPECT_EQ(nothing.failed_items, 1u);
    // The only step was skipped, so nothing changed on disk and the whole history equals the
    // snapshot taken before the undo.
    EXPECT_EQ(engine_->history(), before) << "the entry is back, to be tried again";

    // A copy undone, then its redo fails as a whole: the entry is gone.
    auto failing = std::make_shared<UndoTrash>(*undo_trash_in(trash_));
    // Returning an error in place of an ItemOutcome fails the whole job, without the prompt a
    // skippable item error raises. Only restore is replaced, so undoing the copy can still recycle
    // it.
    failing->restore = [](RunContext&, const std::string&, const std::string&) -> core::Result<ItemOutcome> {
        return core::fail(core::ErrorCode::Internal, "The Trash cannot be read.");
    };
    // The new engine also drops the move entry left from the first half, which lets the last check
    // expect an entirely empty history.
    start(failing);
    write_file(dir_ / "c.txt", "c");
    ASSERT_EQ(run(OperationKind::copy, {path("c.txt")}, path("dst")).status, JobStatus::completed);
    undo();
    EXPECT_TRUE(engine_->history().redo);
    EXPECT_EQ(undo(true).status, JobStatus::failed);
    EXPECT_EQ(engine_->history(), OperationHistory{}) << "neither stack offers the copy again";
}

TEST_F(UndoHistory, ANewUserJobEmptiesTheRedoStack) {
    write_file(dir_ / "a.txt", "a");
    fs::create_directories(dir_ / "dst");
    ASSERT_EQ(run(OperationKind::move, {path("a.txt")}, path("dst")).status, JobStatus::completed);
    undo();
    // Makes sure there is a redo entry to lose; otherwise the final check would pass without
    // proving anything.
    ASSERT_TRUE(engine_->history().redo);
    write_file(dir_ / "b.txt", "b");
    run(OperationKind::copy, {path("b.txt")}, path("dst"));
    EXPECT_EQ(engine_->history(), (OperationHistory{HistoryEntrySummary{OperationKind::copy, 1, "dst"}, std::nullopt}));
}

TEST_F(UndoHistory, StepsComeOutInTheirFixedOrder) {
    // Each list gets one record, filled in a different order from the one expected, so the result
    // cannot simply mirror the filling order.
    UndoLog log;
    log.created = {"/c"};
    log.restored = {{"id-r", "/r"}};
    log.moved = {{"/from", "/to"}};
    log.trashed = {{"/t", "id-t"}};
    // Each record is inverted: trashed "/t" is restored by its id, the move "/from" to "/to" runs
    // backwards, and created "/c" and restored "/r" are recycled. Recycling comes last so that
    // moves can empty a created folder first. "id-r" is not needed, as recycling goes by path.
    EXPECT_EQ(undo_steps_from(log), (std::vector<UndoStep>{RestoreStep{"id-t", "/t"}, MoveStep{"/to", "/from"},
                                                           RecycleStep{"/c"}, RecycleStep{"/r"}}));
}

}  // namespace
}  // namespace tervane::ops
