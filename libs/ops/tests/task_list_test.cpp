/*
 * Runs rename, copy and move jobs through the engine on real temporary files, with file system
 * wrappers that inject the conditions a test machine lacks: a folder that ignores case, a full
 * disk, refused calls and a move across file systems. A test sets the wrapper first and then
 * starts the engine. Most jobs go through a shared helper that runs a task list and answers error
 * prompts in order. The checks then compare the names and contents left on disk with the status,
 * errors and warnings on the job.
 */
#include "tervane/ops/task_list.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include <fmt/format.h>

#include "engine_fixture.hpp"
#include "forwarding_file_system.hpp"
#include "tervane/ops/fault_file_system.hpp"
#include "tervane/ops/item_transfer.hpp"
#include "tervane/testing/temp_dir.hpp"

namespace tervane::ops {
namespace {

using namespace testing;
namespace fs = std::filesystem;
using test_support::read_file;
using test_support::write_file;

// A folder that ignores letter case, as vfat or a casefolded ext4 folder does, made of a case
// twin that is a second link of the same file: renaming either spelling away takes both.
class CaseFoldingFolder final : public ForwardingFileSystem {
public:
    using ForwardingFileSystem::ForwardingFileSystem;

    // Renames first and then removes the other spellings of the same file. A failed rename returns
    // early, so the twin survives a refusal.
    FsResult<void> rename(const fs::path& from, const fs::path& to, RenameMode mode) override {
        struct stat moved{};
        // The inode has to be read before the rename, as the old name is gone afterwards. lstat
        // looks at a link itself, not at its target.
        const bool known = ::lstat(from.c_str(), &moved) == 0;
        TRY_VOID(inner_->rename(from, to, mode));
        if (!known) return {};
        for (const auto& entry : fs::directory_iterator(from.parent_path())) {
            // Equal inode numbers mark the twin, and the new name is left out so that the renamed
            // file survives. Renaming "Report.txt" to a temporary name thus takes "report.txt"
            // away as well.
            struct stat other{};
            if (::lstat(entry.path().c_str(), &other) == 0 && other.st_ino == moved.st_ino && entry.path() != to)
                (void)inner_->remove_file(entry.path());
        }
        return {};
    }
};

// A destination with less room than any copy needs.
class NearlyFullDisk final : public ForwardingFileSystem {
public:
    using ForwardingFileSystem::ForwardingFileSystem;
    FsResult<std::uint64_t> free_space(const fs::path&) override { return 1; }
};

class TaskListTest : public EngineTest {
protected:
    // Runs the list as one job and returns its final state, giving one answer to each error prompt
    // in turn.
    OperationJob run_list(TaskList list, std::vector<std::string> sources,
                          const std::vector<ErrorAction>& answers = {}) {
        // The planner's body outlives this call's local variables, so it shares ownership of the
        // list.
        auto shared = std::make_shared<TaskList>(std::move(list));
        planner->set_body("list", [shared](RunContext& c) { return shared->run(c); });
        const auto job = enqueue("list", std::move(sources), shared->kind);
        for (const ErrorAction action : answers) {
            // Also stops waiting when the job has ended, so a job that asks fewer questions than
            // there are answers does not leave the test waiting for a prompt.
            const auto asking = wait_for(job.id,
                                         [](const OperationJob& j) { return j.pending_error || is_final(j.status); });
            if (!asking.pending_error) break;
            EXPECT_TRUE(engine->resolve_error(job.id, {asking.pending_error->id, action}));
        }
        return wait_final(job.id);
    }
    // Sorted, because a directory iterator gives its entries in no set order.
    std::vector<std::string> names_in(const fs::path& folder) {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    test_support::TempDir dir;
};

TEST_F(TaskListTest, ACaseOnlyRenameGoesThroughATemporaryNameAndFailsBackToTheOldOne) {
    struct Case {
        std::string label;
        std::vector<FaultRule> rules;
        std::vector<ErrorAction> answers;
        JobItemStatus status;
        std::vector<std::string> names;
    };
    // The rule matches the lower-case target alone. The step to the temporary name passes, the
    // step to "report.txt" is refused, and the way back to "Report.txt" does not match because its
    // case differs.
    const Case cases[] = {
        {"renamed", {}, {}, JobItemStatus::done, {"report.txt"}},
        // The second rename refused: the item is back under its old name, no temporary left.
        {"refused",
         {{FsOp::rename, "*/report.txt", EACCES, std::nullopt, {}}},
         {ErrorAction::skip},
         JobItemStatus::failed,
         {"Report.txt"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // The faults sit beneath the case folding, so a refused rename comes back before any twin
        // is removed.
        file_system = std::make_shared<CaseFoldingFolder>(
            std::make_shared<FaultFileSystem>(linux_file_system(), c.rules));
        start();
        const fs::path folder = dir / c.label;
        write_file(folder / "Report.txt", "r");
        // Gives the file its second spelling, which makes the folder look as if it ignored case.
        fs::create_hard_link(folder / "Report.txt", folder / "report.txt");
        TaskList list;
        list.kind = OperationKind::rename;
        list.sources = {(folder / "Report.txt").string()};
        list.destination = (folder / "report.txt").string();
        const auto job = run_list(list, list.sources, c.answers);
        EXPECT_EQ(job.items.at(0).status, c.status);
        // One name is left, in its new or its old spelling, and no temporary.
        EXPECT_EQ(names_in(folder), c.names);
        EXPECT_EQ(read_file(folder / c.names[0]), "r");
        // The engine is stopped before the next round puts another file system in place and starts
        // again.
        service.reset();
    }
}

// The host's names pass as they are; a name the file system itself refuses (vfat's EINVAL for a
// ":") is NAME_INVALID, with the system's text kept.
TEST_F(TaskListTest, RenameTakesHostNamesAndReportsANameTheFileSystemRefuses) {
    struct Case {
        std::string label, name;
        std::vector<FaultRule> rules;
        std::vector<ErrorAction> answers;
        JobItemStatus status;
    };
    // The first four names are ones Windows would refuse or alter: a colon, a device name, a
    // trailing dot and space, a control character. The last case repeats the colon name with an
    // injected EINVAL, so the file system's refusal decides and not the name.
    const Case cases[] = {
        {"colon", "Meeting 10:30.txt", {}, {}, JobItemStatus::done},
        {"device", "con", {}, {}, JobItemStatus::done},
        {"trailing", "trail. ", {}, {}, JobItemStatus::done},
        {"tab", "a\tb", {}, {}, JobItemStatus::done},
        {"vfat",
         "Meeting 10:30.txt",
         {{FsOp::rename, "*/Meeting 10:30.txt", EINVAL, std::nullopt, {}}},
         {ErrorAction::skip},
         JobItemStatus::failed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        file_system = std::make_shared<FaultFileSystem>(linux_file_system(), c.rules);
        start();
        const fs::path folder = dir / c.label;
        write_file(folder / "notes.txt", "n");
        TaskList list;
        list.kind = OperationKind::rename;
        list.sources = {(folder / "notes.txt").string()};
        list.destination = (folder / c.name).string();
        const auto job = run_list(list, list.sources, c.answers);
        EXPECT_EQ(job.items.at(0).status, c.status);
        if (c.status == JobItemStatus::done) {
            EXPECT_EQ(names_in(folder), std::vector<std::string>{c.name});
        } else {
            // A refused rename leaves the source under its old name and creates nothing.
            EXPECT_EQ(names_in(folder), std::vector<std::string>{"notes.txt"});
            ASSERT_TRUE(job.summary);
            ASSERT_EQ(job.summary->errors.size(), 1u);
            const JobErrorRecord& error = job.summary->errors[0];
            EXPECT_EQ(error.code, "NAME_INVALID");
            EXPECT_EQ(error.message, "The name is not valid.");
            // 22 is EINVAL on Linux, so the system's own text is still there beside the general
            // message.
            EXPECT_EQ(error.detail, "Invalid argument (os error 22)");
        }
        service.reset();
    }
}

TEST_F(TaskListTest, MeasuringGivesEachItemItsBytesAndKindBeforeAnythingIsTouched) {
    start();
    write_file(dir / "a", "12345");
    write_file(dir / "tree" / "x", "123");
    write_file(dir / "tree" / "sub" / "y", "1234");
    // Points at a folder holding 7 bytes. Were the link followed, those bytes would be counted
    // twice and the job's total would be 19 instead of 12.
    fs::create_directory_symlink(dir / "tree", dir / "link");
    const std::vector<std::string> sources = {(dir / "a").string(), (dir / "tree").string(), (dir / "link").string(),
                                              (dir / "missing").string()};
    planner->set_body("measure", [&](RunContext& c) { return measure_task_items(c, sources); });
    const auto job = wait_final(enqueue("measure", sources).id);
    std::vector<std::pair<std::uint64_t, std::string>> measured;
    measured.reserve(job.items.size());
    for (const auto& item : job.items) measured.emplace_back(item.bytes_total, item.kind);
    // The folder's 7 is 3 bytes from "x" plus 4 from the nested "y". The link and the missing
    // source both count as a "file" of 0 bytes, and the missing one does not fail the measuring.
    EXPECT_EQ(measured, (std::vector<std::pair<std::uint64_t, std::string>>{
                            {5, "file"}, {7, "folder"}, {0, "file"}, {0, "file"}}));
    EXPECT_EQ(job.bytes_total, 12u);
    EXPECT_EQ(wait_journal(job.id, 4),
              (std::vector<std::string>{"save queued", "save running", "save running", "delete"}))
        << "the measured job is journalled at once";
}

TEST_F(TaskListTest, TheLowSpaceWarningOfACopyOrMoveIsOnTheJobOnce) {
    file_system = std::make_shared<NearlyFullDisk>(linux_file_system());
    start();
    for (const OperationKind kind : {OperationKind::copy, OperationKind::move}) {
        // Named after the kind's number, so the copy and the move do not find each other's files.
        const fs::path folder = dir / std::to_string(static_cast<int>(kind));
        write_file(folder / "a.txt", "abc");
        fs::create_directories(folder / "dst");
        TaskList list;
        list.kind = kind;
        list.sources = {(folder / "a.txt").string()};
        list.destination = (folder / "dst").string();
        // The source path is built again because the list is moved in the same call, and the order
        // in which arguments are evaluated is not fixed.
        const auto job = run_list(std::move(list), {(folder / "a.txt").string()});
        EXPECT_EQ(job.status, JobStatus::completed);
        // Comparing the whole vector proves that the warning is there exactly once. The 3 bytes
        // are the length of "abc". It is only a warning: the job still completes.
        EXPECT_EQ(job.warnings, std::vector<std::string>{"Low disk space: 3 bytes are needed but only 1 bytes are "
                                                         "available. The copy may fail part-way."});
    }
}

TEST_F(TaskListTest, AMoveAcrossFileSystemsThatCannotRemoveItsSourceReportsTheCopyAndTheKeptOriginal) {
    const fs::path source = dir / "src" / "F", target = dir / "dst" / "F";
    // EXDEV is what a rename across file systems returns, so the move has to copy and then delete.
    // The second rule makes that deletion fail on the file inside the source folder.
    file_system = std::make_shared<FaultFileSystem>(
        linux_file_system(), std::vector<FaultRule>{{FsOp::rename, "*/src/F", EXDEV, std::nullopt, 0ms},
                                                    {FsOp::remove, "*/src/F/a.txt", EACCES, std::nullopt, 0ms}});
    start();
    write_file(source / "a.txt", "a");
    fs::create_directories(dir / "dst");
    planner->set_body("move", [&](RunContext& c) -> core::Result<void> {
        mark_item_active(c, 0);
        // The outcome decides the item's status and carries the created path, which finish_item
        // records on the job.
        TRY(const ItemOutcome outcome, copy_or_move_item(c, true, source, target, 0));
        finish_item(c, 0, item_status(c, outcome), outcome.created_path);
        return {};
    });
    const auto job = enqueue("move", {source.string()}, OperationKind::move);
    // The removal's refusal is asked about; a skip leaves the original where it is.
    const auto asking = wait_for(job.id, [](const OperationJob& j) { return j.pending_error || is_final(j.status); });
    ASSERT_TRUE(asking.pending_error);
    ASSERT_TRUE(engine->resolve_error(job.id, {asking.pending_error->id, ErrorAction::skip}));
    const auto ended = wait_final(job.id);

    // Both files exist now: the copy was finished before the removal was tried, and the skipped
    // removal took nothing away.
    EXPECT_EQ(read_file(target / "a.txt"), "a");
    EXPECT_EQ(read_file(source / "a.txt"), "a");
    // Not "failed" while the whole copy stands: done, with the refusal on the job and a warning
    // that says the original is kept.
    EXPECT_EQ(ended.status, JobStatus::completed_with_errors);
    EXPECT_EQ(ended.items[0].status, JobItemStatus::done);
    EXPECT_EQ(ended.completed_items, 1u);
    EXPECT_EQ(ended.failed_items, 0u);
    ASSERT_EQ(ended.summary->errors.size(), 1u);
    // The error names the file that could not be removed, while the warning below names the whole
    // source folder and its copy.
    EXPECT_EQ(ended.summary->errors[0].path, (source / "a.txt").string());
    EXPECT_EQ(ended.warnings,
              std::vector<std::string>{fmt::format(kMoveKeptOriginal, source.string(), target.string())});
    // The copy's top folder is recorded as created, which gives an undo something to remove.
    EXPECT_EQ(ended.created_paths, std::vector<std::string>{target.string()});
    EXPECT_TRUE(ended.undoable) << "an undo takes the copy away";
}

}  // namespace
}  // namespace tervane::ops
