// The Trash jobs on real files in a Trash of the test's own: moving to the Trash and back, the
// conflict and error prompts of a restore, deleting for good, emptying with a refused file, a
// cancel between items, and a restore across file systems whose data is removed only in part.

#include "tervane/ops/trash_tasks.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <variant>
#include <vector>

#include "engine_fixture.hpp"
#include "tervane/ops/fault_file_system.hpp"
#include "tervane/ops/operation_json.hpp"
#include "tervane/ops/operation_planner.hpp"
#include "tervane/ops/trash_listing.hpp"
#include "tervane/ops/trash_recycle.hpp"
#include "tervane/testing/temp_dir.hpp"

namespace tervane::ops {
namespace {

namespace fs = std::filesystem;
using test_support::read_file;
using test_support::write_file;
using testing::EngineTest;

using Answer = std::variant<ConflictAction, ErrorAction>;
using Files = std::map<std::string, std::string>;  // relative path: content, or "/" for a folder

// The path is a pattern in which "*" matches any text. The empty count makes the rule fail each
// matching call; a number there limits how many fail, and the last field is a delay.
FaultRule failing(FsOp op, std::string path, int error) { return {op, std::move(path), error, std::nullopt, {}}; }

// Puts a Trash of its own beside the engine of EngineTest. Entries are prepared with trashed(),
// which works on the plain file system, and jobs then run on the one the engine was started with,
// so fault rules hit the job and not the preparation. The undo log and the prompts of the last run
// are kept for the checks.
class TrashTasks : public EngineTest {
protected:
    TrashTasks() {
        environment_.set("XDG_DATA_HOME", (dir_ / "data").string());
        trash_.environment = &environment_;
        trash_.clock = std::make_shared<core::ManualClock>(1'700'000'000'000, 3600);
        trash_.read_mount_table = [] { return std::string(); };
    }
    void SetUp() override { start(); }

    // Wraps the plain file system afresh, so the rules of an earlier call no longer apply. The
    // running service is dropped before start() brings up one that uses the new file system.
    void use_faults(std::vector<FaultRule> rules) {
        file_system = std::make_shared<FaultFileSystem>(linux_file_system(), std::move(rules));
        service.reset();
        start();
    }

    // Runs a job of the kind over the sources (paths, or Trash ids), answering each prompt with
    // the next answer; the prompts asked are kept in `asked`.
    OperationJob run(OperationKind kind, std::vector<std::string> sources, const std::vector<Answer>& answers = {}) {
        auto list = std::make_shared<TaskList>();
        list->kind = kind;
        list->sources = sources;
        list->runners = trash_removal_runners(trash_);
        // The lambda holds the list by shared pointer, since the planner may keep the body after
        // run() has returned. The undo log is copied before the result is passed on, so it is
        // there for the test even when the list ended in an error.
        planner->set_body("list", [this, list](RunContext& context) {
            auto ran = list->run(context);
            undo_ = context.undo_log;
            return ran;
        });
        const auto job = enqueue("list", std::move(sources), kind);
        for (const Answer& answer : answers) {
            // A final status ends the wait too: a job that finishes without asking for an answer
            // still to be given is reported as a failure below, rather than waited on for a prompt
            // that never comes.
            const auto asking = wait_for(job.id, [](const OperationJob& j) {
                return j.pending_conflict || j.pending_error || is_final(j.status);
            });
            if (asking.pending_conflict && std::holds_alternative<ConflictAction>(answer)) {
                asked.push_back("conflict " + asking.pending_conflict->destination_path);
                EXPECT_TRUE(engine->resolve_conflict(
                    job.id, {asking.pending_conflict->id, std::get<ConflictAction>(answer), false}));
            } else if (asking.pending_error && std::holds_alternative<ErrorAction>(answer)) {
                const auto& error = asking.pending_error->error;
                // Gives one string per prompt, in the form "CODE message (detail) @ path", with
                // the brackets left out when there is no detail. The tests compare or search this
                // text, so its form is part of their expectations.
                asked.push_back(error.code + " " + error.message + (error.detail ? " (" + *error.detail + ")" : "") +
                                " @ " + asking.pending_error->path);
                EXPECT_TRUE(engine->resolve_error(job.id, {asking.pending_error->id, std::get<ErrorAction>(answer)}));
            } else {
                ADD_FAILURE() << "no prompt of the answer's kind";
                break;
            }
        }
        return wait_final(job.id);
    }

    // Trashes an item without a job, and so without undo log, prompts or faults. On failure it
    // records the error and returns an empty item, so the calling test goes on to its own checks.
    TrashItem trashed(const fs::path& path) {
        auto entry = recycle_path(trash_, *linux_file_system(), path);
        EXPECT_TRUE(entry) << entry.error().message;
        return entry ? *entry : TrashItem{};
    }
    std::vector<TrashItem> listing() const { return list_recycle_bin(trash_); }
    fs::path trash_files() const { return dir_ / "data" / "Trash" / "files"; }

    // Everything under the folder, temporary names included, a link as "-> target"; none when
    // the folder does not exist.
    static std::optional<Files> files_in(const fs::path& folder) {
        if (!fs::exists(folder)) return std::nullopt;
        Files found;
        for (const auto& entry : fs::recursive_directory_iterator(folder)) {
            const std::string name = entry.path().lexically_relative(folder).string();
            // Must come before the folder test, because is_directory() follows links and would
            // show a link to a folder as "/". The iterator does not descend into such links by
            // default.
            if (entry.is_symlink())
                found[name] = "-> " + fs::read_symlink(entry.path()).string();
            else
                found[name] = entry.is_directory() ? "/" : read_file(entry.path());
        }
        return found;
    }

    test_support::TempDir dir_;
    core::MapEnvironment environment_;
    TrashContext trash_;
    UndoLog undo_;
    std::vector<std::string> asked;
};

TEST_F(TrashTasks, TrashedItemsComeBackWhereTheyWere) {
    write_file(dir_ / "docs" / "a.txt", "alpha");
    write_file(dir_ / "docs" / "F" / "inner.txt", "inner");
    fs::create_directory_symlink(dir_ / "docs" / "F", dir_ / "docs" / "link");
    const std::vector<std::string> sources = {(dir_ / "docs" / "a.txt").string(), (dir_ / "docs" / "F").string(),
                                              (dir_ / "docs" / "link").string()};
    const auto trash_job = run(OperationKind::trash, sources);
    EXPECT_EQ(trash_job.status, JobStatus::completed) << serialize_operation_job(trash_job);
    // An empty map, not a missing one: the three items have left but their folder is still there.
    EXPECT_EQ(files_in(dir_ / "docs"), Files{});
    // The link to a folder is measured as nothing and trashed as the link it is.
    EXPECT_EQ(trash_job.items[2].bytes_total, 0u);
    EXPECT_TRUE(fs::is_symlink(trash_files() / "link"));
    // The log keeps the order of the sources, and the ids taken from it are all the restore below
    // is given.
    ASSERT_EQ(undo_.trashed.size(), 3u);
    std::vector<std::string> ids;
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(undo_.trashed[i].original_path, sources[i]);
        ids.push_back(undo_.trashed[i].trash_id);
    }
    EXPECT_EQ(listing().size(), 3u);

    // The original folder is gone by the time the entries go back: it is made again.
    fs::remove_all(dir_ / "docs");
    const auto restore_job = run(OperationKind::restore, ids);
    EXPECT_EQ(restore_job.status, JobStatus::completed) << serialize_operation_job(restore_job);
    EXPECT_EQ(files_in(dir_ / "docs"), (Files{{"a.txt", "alpha"},
                                              {"F", "/"},
                                              {"F/inner.txt", "inner"},
                                              {"link", "-> " + (dir_ / "docs" / "F").string()}}));
    EXPECT_TRUE(listing().empty()) << "every metadata file is gone";
    ASSERT_EQ(undo_.restored.size(), 3u);
    // The restore's undo data pairs each Trash id with the path the item went back to, again in
    // the order of the sources.
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_EQ((std::pair{undo_.restored[i].trash_id, undo_.restored[i].path}), (std::pair{ids[i], sources[i]}));
    EXPECT_EQ(restore_job.created_paths, sources);
}

TEST_F(TrashTasks, ARestoreOntoATakenNameAsksFirst) {
    struct Case {
        std::string label;
        Answer answer;
        JobItemStatus status;
        Files left;
        bool still_listed;
    };
    const Case cases[] = {
        {"keep both",
         ConflictAction::keep_both,
         JobItemStatus::done,
         {{"a.txt", "taken"}, {"a (1).txt", "trashed"}},
         false},
        {"skip", ConflictAction::skip, JobItemStatus::skipped, {{"a.txt", "taken"}}, true},
        // The taken item goes through a backup name that is gone afterwards.
        {"replace", ConflictAction::replace, JobItemStatus::done, {{"a.txt", "trashed"}}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const fs::path folder = dir_ / c.label;
        // The order makes the conflict: the file is trashed first, then another one takes its old
        // path, so the restore finds the name in use.
        write_file(folder / "a.txt", "trashed");
        const TrashItem entry = trashed(folder / "a.txt");
        write_file(folder / "a.txt", "taken");
        asked.clear();
        const auto job = run(OperationKind::restore, {entry.id}, {c.answer});
        EXPECT_EQ(asked, std::vector<std::string>{"conflict " + (folder / "a.txt").string()});
        EXPECT_EQ(job.status, JobStatus::completed);
        EXPECT_EQ(job.items[0].status, c.status);
        // The comparison covers the whole folder, so a temporary or backup name left behind would
        // fail it. "keep both" gives the restored file the new name and leaves the taken one
        // alone.
        EXPECT_EQ(files_in(folder), c.left);
        EXPECT_EQ(find_trash_item(trash_, entry.id).has_value(), c.still_listed);
        // Removes the whole Trash, so that an entry left by "skip" is not carried into the next
        // case.
        fs::remove_all(trash_files().parent_path());
    }
}

TEST_F(TrashTasks, AnItemInUseIsRetriedBeforeTheReplaceAsks) {
    write_file(dir_ / "a.txt", "trashed");
    const TrashItem entry = trashed(dir_ / "a.txt");
    write_file(dir_ / "a.txt", "open elsewhere");
    // Makes the taken file look busy when it is to be moved aside under its backup name, the first
    // step of a replace.
    use_faults({failing(FsOp::rename, "*/.tervane-old-*", EBUSY)});
    const auto job = run(OperationKind::restore, {entry.id}, {ConflictAction::replace, ErrorAction::skip});
    // Three waits mean four tries before the user is asked. The error names the file's real path,
    // not the backup name the rename was aiming at.
    EXPECT_EQ(total_slept(), std::chrono::milliseconds(500)) << "50, 150 and 300 ms";
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_TRUE(asked[1].starts_with("FILE_IN_USE The file is open in another program.")) << asked[1];
    EXPECT_TRUE(asked[1].ends_with(" @ " + (dir_ / "a.txt").string())) << asked[1];
    EXPECT_EQ(job.items[0].status, JobItemStatus::failed);
    EXPECT_EQ(read_file(dir_ / "a.txt"), "open elsewhere");
    // After the skip both sides are as before: the taken file keeps its content and the entry is
    // still in the Trash.
    EXPECT_TRUE(find_trash_item(trash_, entry.id));
}

TEST_F(TrashTasks, AnItemInUseIsRetriedBeforeTheTrashJobAsks) {
    struct Case {
        const char* label;
        std::optional<std::uint64_t> busy_calls;
        std::chrono::milliseconds slept;
        std::vector<Answer> answers;  // one per prompt
        JobItemStatus status;
    };
    // With two busy calls the job waits 50 + 150 = 200 ms and the third try succeeds, so there is
    // no prompt. With no limit it waits 50 + 150 + 300 = 500 ms, fails a fourth time and asks.
    const Case cases[] = {
        {"free after two tries", 2, std::chrono::milliseconds(200), {}, JobItemStatus::done},
        {"still in use", std::nullopt, std::chrono::milliseconds(500), {ErrorAction::skip}, JobItemStatus::failed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const fs::path item = dir_ / c.label / "a.txt";
        write_file(item, "a");
        use_faults({{FsOp::rename, "*/Trash/files/a.txt", EBUSY, c.busy_calls, {}}});
        // Waits and prompts add up across runs of the same fixture, so both are cleared for the
        // case's own totals.
        sleeps.clear();
        asked.clear();
        const auto job = run(OperationKind::trash, {item.string()}, c.answers);
        EXPECT_EQ(total_slept(), c.slept) << "50 and 150 ms, then 300 ms more";
        ASSERT_EQ(asked.size(), c.answers.size());
        for (const std::string& prompt : asked) EXPECT_TRUE(prompt.starts_with("FILE_IN_USE ")) << prompt;
        EXPECT_EQ(job.items[0].status, c.status);
        EXPECT_EQ(fs::exists(item), c.status == JobItemStatus::failed);
        EXPECT_EQ(listing().size(), c.status == JobItemStatus::done ? 1u : 0u) << "no reserved metadata is left";
        // The first case leaves a.txt in the Trash. Without this the second item would become "a
        // (1).txt" there, which the fault pattern does not match, and the rename would never be
        // refused.
        fs::remove_all(trash_files().parent_path());
    }
}

TEST_F(TrashTasks, AMetadataFileThatCannotBeRemovedIsWarnedOfOnce) {
    write_file(dir_ / "a.txt", "a");
    const TrashItem entry = trashed(dir_ / "a.txt");
    // Only the metadata file resists; the data has moved by then. The item therefore counts as
    // done and the leftover becomes a warning, without a prompt, as the empty answer list shows.
    use_faults({failing(FsOp::remove, "*/Trash/info/a.txt.trashinfo", EACCES)});
    const auto job = run(OperationKind::restore, {entry.id});
    EXPECT_EQ(job.items[0].status, JobItemStatus::done);
    ASSERT_EQ(job.warnings.size(), 1u);
    EXPECT_TRUE(job.warnings[0].starts_with(kTrashMetadataKept)) << job.warnings[0];
}

TEST_F(TrashTasks, EntriesThatCannotBeRestoredAreAskedAboutAndFail) {
    write_file(dir_ / "gone-data.txt", "x");
    const TrashItem no_data = trashed(dir_ / "gone-data.txt");
    fs::remove(*no_data.data_path);
    // Taken from the listing while the entry still exists, because the job is expected to repeat
    // this very text as the detail of its first prompt.
    const std::string listed_error = find_trash_item(trash_, no_data.id)->error.value_or("");
    // Data that vanishes between the listing and the move.
    write_file(dir_ / "hidden.txt", "h");
    const TrashItem hidden = trashed(dir_ / "hidden.txt");
    // The file stays on disk, so the listing sees nothing wrong; only the job's own look at it
    // reports that it is missing. That separates this entry from the one above, which is already
    // listed with an error.
    use_faults({failing(FsOp::metadata, "*/Trash/files/hidden.txt", ENOENT)});
    // Metadata without a location, beside data that is there.
    const fs::path info = dir_ / "data" / "Trash" / "info" / "lost.trashinfo";
    write_file(info, "[Trash Info]\nDeletionDate=2023-01-01T00:00:00\n");
    write_file(trash_files() / "lost", "lost");
    const std::string gone = (dir_ / "data" / "Trash" / "info" / "never.trashinfo").string();

    // Four entries, four prompts, one answer each. The third answer is a retry, yet no second
    // prompt follows for that entry: an entry without a location fails all the same, and the last
    // answer goes to the entry that does not exist.
    const auto job = run(OperationKind::restore, {no_data.id, hidden.id, info.string(), gone},
                         {ErrorAction::skip, ErrorAction::skip, ErrorAction::retry, ErrorAction::skip});
    EXPECT_TRUE(listed_error.starts_with("Recycle Bin data is unavailable: ")) << listed_error;
    EXPECT_EQ(asked, (std::vector<std::string>{
                         "NOT_FOUND The Trash item data is unavailable. (" + listed_error + ") @ " +
                             (dir_ / "gone-data.txt").string(),
                         "NOT_FOUND The Trash item data is unavailable. (The Trash item data is missing.) @ " +
                             (dir_ / "hidden.txt").string(),
                         "INVALID_INPUT The Trash item has no original location to restore to. @ " + info.string(),
                         "NOT_FOUND The Trash item no longer exists. @ " + gone}));
    EXPECT_EQ(job.status, JobStatus::completed_with_errors);
    for (const auto& item : job.items) EXPECT_EQ(item.status, JobItemStatus::failed) << item.source;
    EXPECT_EQ(read_file(trash_files() / "lost"), "lost") << "an entry without a location stays";
    EXPECT_EQ(read_file(trash_files() / "hidden.txt"), "h");
}

TEST_F(TrashTasks, DeletingForGoodKeepsWhatWasSkipped) {
    const fs::path work = dir_ / "work";
    write_file(work / "a.txt", "a");
    write_file(work / "F" / "keep.txt", "k");
    write_file(work / "F" / "other.txt", "o");
    use_faults({failing(FsOp::remove, "*/F/keep.txt", EACCES)});
    // The one answer is for keep.txt. other.txt is deleted regardless of it, and F remains because
    // it still holds the skipped file, so the item counts as failed although part of it is gone.
    const auto job = run(OperationKind::delete_items, {(work / "a.txt").string(), (work / "F").string()},
                         {ErrorAction::skip});
    EXPECT_EQ(job.status, JobStatus::completed_with_errors);
    EXPECT_EQ(job.items[0].status, JobItemStatus::done);
    EXPECT_EQ(job.items[1].status, JobItemStatus::failed);
    EXPECT_EQ(files_in(work), (Files{{"F", "/"}, {"F/keep.txt", "k"}}));
    EXPECT_TRUE(undo_.empty()) << "nothing to undo after a delete";
}

TEST_F(TrashTasks, EmptyingTheTrashKeepsAnEntryWhoseDataWasRefused) {
    write_file(dir_ / "a.txt", "a");
    write_file(dir_ / "F" / "locked.txt", "l");
    write_file(dir_ / "F" / "free.txt", "f");
    const TrashItem file = trashed(dir_ / "a.txt");
    const TrashItem folder = trashed(dir_ / "F");
    use_faults({failing(FsOp::remove, "*/Trash/files/F/locked.txt", EACCES)});
    // The first entry goes completely. Of the folder, free.txt is removed and locked.txt stays,
    // and the metadata must stay with it: otherwise the remaining data would no longer be listed
    // or restorable.
    const auto job = run(OperationKind::empty_trash, {file.id, folder.id}, {ErrorAction::skip});
    EXPECT_EQ(job.status, JobStatus::completed_with_errors);
    EXPECT_EQ(job.items[0].status, JobItemStatus::done);
    EXPECT_EQ(job.items[1].status, JobItemStatus::failed);
    ASSERT_EQ(listing().size(), 1u) << "its metadata file is kept, so it can be tried again";
    EXPECT_EQ(listing()[0].id, folder.id);
    EXPECT_EQ(files_in(trash_files()), (Files{{"F", "/"}, {"F/locked.txt", "l"}}));
}

TEST_F(TrashTasks, ACancelEndsTheJobBetweenItems) {
    write_file(dir_ / "a.txt", "a");
    write_file(dir_ / "b.txt", "b");
    write_file(dir_ / "c.txt", "c");
    const TrashItem first = trashed(dir_ / "a.txt");
    const TrashItem second = trashed(dir_ / "b.txt");
    const TrashItem third = trashed(dir_ / "c.txt");
    // The second entry's move is slow enough to cancel during it.
    use_faults({{FsOp::rename, "*/Trash/files/b.txt", std::nullopt, std::nullopt, std::chrono::milliseconds(300)}});
    // Built by hand instead of with run(), which returns only when the job has ended and so leaves
    // no moment to cancel.
    auto list = std::make_shared<TaskList>();
    list->kind = OperationKind::restore;
    list->runners = trash_removal_runners(trash_);
    list->sources = {first.id, second.id, third.id};
    planner->set_body("list", [list](RunContext& context) { return list->run(context); });
    const auto job = enqueue("list", list->sources, OperationKind::restore);
    // Waiting for the second item to become active puts the cancel after the first item's restore
    // and before the third is begun.
    wait_for(job.id, [](const OperationJob& j) { return j.items[1].status == JobItemStatus::active; });
    ASSERT_TRUE(engine->cancel_job(job.id));
    const auto ended = wait_final(job.id);
    EXPECT_EQ(ended.status, JobStatus::cancelled);
    EXPECT_EQ(ended.items[0].status, JobItemStatus::done);
    EXPECT_EQ(read_file(dir_ / "a.txt"), "a");
    // The rename that was under way when the cancel came may have ended either way; the entry
    // is never half restored.
    EXPECT_NE(fs::exists(dir_ / "b.txt"), find_trash_item(trash_, second.id).has_value());
    EXPECT_EQ(ended.items[2].status, JobItemStatus::cancelled);
    EXPECT_TRUE(find_trash_item(trash_, third.id)) << "the item after the cancel is never touched";
}

TEST_F(TrashTasks, ACopyAcrossFileSystemsIsKeptWhenTheTrashDataGoesOnlyInPart) {
    write_file(dir_ / "F" / "a.txt", "a");
    write_file(dir_ / "F" / "b.txt", "b");
    const TrashItem entry = trashed(dir_ / "F");
    // The rename out of the Trash meets another file system, and one file of the data stays.
    use_faults(
        {failing(FsOp::rename, "*/Trash/files/F", EXDEV), failing(FsOp::remove, "*/Trash/files/F/b.txt", EACCES)});
    // With EXDEV the restore falls back to copying and then removing the Trash data. The copy is
    // complete, a.txt is removed from the Trash and b.txt is refused, so the skip answers that
    // removal and the item counts as failed.
    const auto job = run(OperationKind::restore, {entry.id}, {ErrorAction::skip});
    EXPECT_EQ(job.items[0].status, JobItemStatus::failed);
    // The Trash has already lost a.txt at this point. Undoing the copy because the item failed
    // would destroy the last a.txt.
    EXPECT_EQ(files_in(dir_ / "F"), (Files{{"a.txt", "a"}, {"b.txt", "b"}})) << "the only whole copy stays";
    EXPECT_EQ(files_in(trash_files()), (Files{{"F", "/"}, {"F/b.txt", "b"}}));

    // A copy that did not finish is what is removed.
    fs::remove_all(dir_ / "G");
    write_file(dir_ / "G" / "a.txt", "a");
    const TrashItem second = trashed(dir_ / "G");
    // Here the copying itself fails, as the data cannot be read. The Trash still has everything,
    // so the unfinished folder at the destination is the side to remove, the opposite of the case
    // above.
    use_faults({failing(FsOp::rename, "*/Trash/files/G", EXDEV), failing(FsOp::open, "*/Trash/files/G/a.txt", EIO)});
    const auto copy_failed = run(OperationKind::restore, {second.id}, {ErrorAction::skip});
    EXPECT_EQ(copy_failed.items[0].status, JobItemStatus::failed);
    EXPECT_FALSE(fs::exists(dir_ / "G"));
    EXPECT_EQ(read_file(trash_files() / "G" / "a.txt"), "a");

    // So is one that a cancel stopped half-way.
    write_file(dir_ / "H" / "a.txt", "a");
    write_file(dir_ / "H" / "b.txt", "b");
    const TrashItem third = trashed(dir_ / "H");
    // Small files are created unnamed in their folder, or as named parts where that is refused.
    use_faults({failing(FsOp::rename, "*/Trash/files/H", EXDEV),
                {FsOp::create, "*/H", std::nullopt, std::nullopt, std::chrono::milliseconds(300)},
                {FsOp::create, "*/H/.tervane-part-*", std::nullopt, std::nullopt, std::chrono::milliseconds(300)}});
    // The body refers to locals of this test, so the test has to wait for the job's end before it
    // returns.
    planner->set_body("cancelled", [&](RunContext& context) {
        TaskList list;
        list.kind = OperationKind::restore;
        list.sources = {third.id};
        list.runners = trash_removal_runners(trash_);
        return list.run(context);
    });
    const auto cancelled = enqueue("cancelled", {third.id}, OperationKind::restore);
    // Waits for the destination folder to appear, which shows that copying has begun. The 300 ms
    // delay on creating files in it leaves time for the cancel to arrive before both are copied.
    wait_for(cancelled.id, [&](const OperationJob&) { return fs::exists(dir_ / "H"); });
    ASSERT_TRUE(engine->cancel_job(cancelled.id));
    EXPECT_EQ(wait_final(cancelled.id).status, JobStatus::cancelled);
    EXPECT_FALSE(fs::exists(dir_ / "H"));
    // Nothing is removed from the Trash until the copy is whole, so a cancelled restore can simply
    // be run again.
    EXPECT_EQ(files_in(trash_files() / "H"), (Files{{"a.txt", "a"}, {"b.txt", "b"}}));
}

TEST_F(TrashTasks, AReplaceAcrossFileSystemsKeepsBothWhenTheTrashDataGoesOnlyInPart) {
    write_file(dir_ / "F" / "a.txt", "a");
    write_file(dir_ / "F" / "b.txt", "b");
    const TrashItem entry = trashed(dir_ / "F");
    // Writing this file makes F anew after the old one was trashed, which gives the restore a
    // folder to replace.
    write_file(dir_ / "F" / "mine.txt", "mine");
    use_faults(
        {failing(FsOp::rename, "*/Trash/files/F", EXDEV), failing(FsOp::remove, "*/Trash/files/F/b.txt", EACCES)});
    // The first answer settles the name conflict, the second skips the b.txt that cannot be
    // removed from the Trash.
    const auto job = run(OperationKind::restore, {entry.id}, {ConflictAction::replace, ErrorAction::skip});
    EXPECT_EQ(job.items[0].status, JobItemStatus::failed);
    // Three things remain: the full copy under the original name, the replaced folder under the
    // next free name, and b.txt in the Trash. Putting the replaced folder back in place would cost
    // the only whole copy, and dropping it would lose mine.txt.
    EXPECT_EQ(files_in(dir_ / "F"), (Files{{"a.txt", "a"}, {"b.txt", "b"}}));
    EXPECT_EQ(files_in(dir_ / "F (1)"), (Files{{"mine.txt", "mine"}})) << "the replaced folder is not lost";
}

TEST_F(TrashTasks, AnUndoStepRestoresOneEntryAtItsPath) {
    write_file(dir_ / "a.txt", "a");
    const TrashItem entry = trashed(dir_ / "a.txt");
    std::vector<RestoreOutcome> outcomes;
    planner->set_body("undo", [&](RunContext& context) -> core::Result<void> {
        // The same entry is restored twice. The first target differs from the entry's original
        // path and lies in a folder that does not exist yet; by the second round the entry has
        // left the Trash, so the call has to ask.
        for (const fs::path& target : {dir_ / "back" / "a.txt", dir_ / "again.txt"}) {
            TRY(const RestoreOutcome outcome, restore_trash_item(context, trash_, entry.id, target));
            outcomes.push_back(outcome);
        }
        undo_ = context.undo_log;
        return {};
    });
    // The source is only a label here, since the body takes its entry and targets from the test.
    const auto job = enqueue("undo", {"/undo"});
    const auto asking = wait_for(job.id, [](const OperationJob& j) { return j.pending_error.has_value(); });
    EXPECT_EQ(asking.pending_error->error.message, kTrashItemUnavailable);
    // A retry does not bring the entry back: the second outcome is "failed" with no path, and no
    // further prompt comes before the job ends.
    EXPECT_TRUE(engine->resolve_error(job.id, {asking.pending_error->id, ErrorAction::retry}));
    wait_final(job.id);
    const fs::path back = dir_ / "back" / "a.txt";
    EXPECT_EQ(outcomes, (std::vector<RestoreOutcome>{{RestoreResult::restored, back.string()},
                                                     {RestoreResult::failed, std::nullopt}}));
    EXPECT_EQ(read_file(back), "a");
    // Only the restore that took place is in the undo log, under the path it was given and not the
    // original one.
    ASSERT_EQ(undo_.restored.size(), 1u);
    EXPECT_EQ(undo_.restored[0].path, back.string());
}

}  // namespace
}  // namespace tervane::ops

namespace tervane::ops {
namespace {

// Uses the real TaskPlanner rather than a body set by the test, because the point is what planning
// fixes: the job removes the entries listed then, not those in the Trash when it runs.
TEST(EmptyTrashJob, AnEntryAddedAfterPlanningStays) {
    test_support::TempDir dir;
    core::MapEnvironment environment;
    environment.set("XDG_DATA_HOME", (dir / "data").string());
    TrashContext trash;
    trash.environment = &environment;
    trash.read_mount_table = [] { return std::string(); };
    write_file(dir / "old.txt", "old");
    write_file(dir / "new.txt", "new");
    ASSERT_TRUE(recycle_path(trash, *linux_file_system(), dir / "old.txt"));

    // The new entry arrives once planning has read the listing.
    PlanningSeams seams;
    // Takes the listing first, then trashes new.txt and returns the older list. The new entry is
    // thus in the Trash before any removal starts, yet unknown to the plan.
    seams.list_trash = [&]() -> core::Result<std::vector<TrashItem>> {
        auto listing = list_recycle_bin(trash);
        EXPECT_TRUE(recycle_path(trash, *linux_file_system(), dir / "new.txt"));
        return listing;
    };
    seams.runners = trash_removal_runners(trash);
    auto engine = std::make_shared<OperationEngine>(std::make_shared<TaskPlanner>(std::move(seams)), nullptr, nullptr);
    testing::JobWaiter waiter(*engine);
    auto service = start_operation_service(engine);
    ASSERT_TRUE(service);
    // The request names no sources; for this kind the planner gets them from list_trash.
    OperationRequest request;
    request.kind = OperationKind::empty_trash;
    const auto job = engine->enqueue_operation(request);
    ASSERT_TRUE(job) << job.error().message;
    EXPECT_EQ(waiter.wait_final(job->id).status, JobStatus::completed);
    const auto left = list_recycle_bin(trash);
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].name, "new.txt");
}

}  // namespace
}  // namespace tervane::ops
