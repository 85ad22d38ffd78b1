/*
 * Runs tree copies, deletes, moves and replacements as the bodies of real engine jobs, and checks
 * what they leave on disk, in the journal and on the job's items. A test first sets up a file
 * system that fails or cancels at a chosen step, then starts the engine, then hands a body to the
 * scripted planner and enqueues a job for it. While the body waits at an error prompt, the test
 * thread reads the prompt, keeps it and sends the next scripted answer. Results are compared only
 * after the job is final, so what a body wrote into the test's locals is complete by then.
 */
#include "tervane/ops/tree_ops.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <iterator>

#include "engine_fixture.hpp"
#include "forwarding_file_system.hpp"
#include "tervane/ops/fault_file_system.hpp"
#include "tervane/ops/tree_measure.hpp"
#include "tervane/testing/temp_dir.hpp"

namespace tervane::ops {
namespace {

using namespace testing;
namespace fs = std::filesystem;
using test_support::read_file;
using test_support::write_file;

class TreeTest : public EngineTest {
protected:
    // Puts the fault rules in front of the real Linux file system. The file system is set before
    // the engine is started; a test that swaps it later has to hand the new one to the running job
    // itself, as the guarded steps test does.
    void start_with(std::vector<FaultRule> rules, std::shared_ptr<ElevationRunner> runner = nullptr) {
        file_system = std::make_shared<FaultFileSystem>(linux_file_system(), std::move(rules));
        start(std::move(runner));
    }

    // Runs the walk as the body of a one-item job; answers each error prompt in turn and keeps
    // what the prompts showed.
    OperationJob run(const BodyFn& walk, const std::vector<ErrorAction>& answers = {}) {
        // The source text only gives the job its one item; the walks passed in here carry their
        // own paths and never look at it.
        return run_body(
            [walk](RunContext& c) -> core::Result<void> {
                mark_item_active(c, 0);
                // A walk that fails, as on a cancel, returns here, so the item gets its final
                // status from finish_item only after a walk that ran to its end. A skipped error
                // still reaches that call and makes the item failed.
                TRY_VOID(walk(c));
                finish_item(c, 0, c.control.item_had_error ? JobItemStatus::failed : JobItemStatus::done);
                return {};
            },
            {"/src/a"}, answers);
    }

    // A job of one item per source whose body is the whole run.
    OperationJob run_body(const BodyFn& body, const std::vector<std::string>& sources,
                          const std::vector<ErrorAction>& answers = {}) {
        // The body is registered under the kind that the next line enqueues, so it has to be in
        // place first.
        planner->set_body("walk", body);
        const auto job = enqueue("walk", sources);
        for (const ErrorAction action : answers) {
            // Waits for a prompt with a new id or for the end of the job. Without the id check,
            // the prompt answered last could be taken for a new one and use up the next answer.
            const auto asking = wait_for(job.id, [&](const OperationJob& j) {
                return is_final(j.status) ||
                       (j.pending_error && (prompts.empty() || j.pending_error->id != prompts.back().id));
            });
            // The job ended with answers left over, which is allowed: a table of cases can pass
            // one skip to all of them although only some ask.
            if (!asking.pending_error) break;
            prompts.push_back(*asking.pending_error);
            EXPECT_TRUE(engine->resolve_error(job.id, {asking.pending_error->id, action}));
        }
        // From here on nobody answers prompts, so a test has to give at least as many answers as
        // its job asks questions.
        return wait_final(job.id);
    }

    // Files f0, f1, … in the folder's "src" and an empty "dst" beside it. The scripted planner
    // names each item by the text it is given, so a job of the names plans the items under them.
    struct TopLevelFiles {
        std::vector<std::string> names, sources;
    };
    static TopLevelFiles top_level_files(const fs::path& folder, int count) {
        TopLevelFiles files;
        for (int i = 0; i < count; ++i) {
            files.names.push_back("f" + std::to_string(i));
            files.sources.push_back((folder / "src" / files.names.back()).string());
            write_file(files.sources.back(), "data " + std::to_string(i));
        }
        fs::create_directories(folder / "dst");
        return files;
    }

    // Gives the last path component of each prompt in the order asked, which lets a test compare
    // the order without the temporary folder's name.
    std::vector<std::string> prompt_paths() const {
        std::vector<std::string> paths;
        paths.reserve(prompts.size());
        for (const auto& prompt : prompts) paths.push_back(fs::path(prompt.path).filename().string());
        return paths;
    }

    test_support::TempDir dir;
    // Grows with each job of the test and is not emptied by run_body, so a test that counts
    // prompts over several jobs clears it before each.
    std::vector<ErrorPrompt> prompts;
};

TEST_F(TreeTest, SmallFilesOfAFolderAreCopiedByUpToFourThreadsIntoFilesWithoutNames) {
    std::atomic<int> threads{0};
    // The hook runs on the copying threads, several at a time, which is why the counter is atomic.
    copy_thread_started = [&] { ++threads; };
    // Where the folder refuses files without a name, the batch's part names are journalled in
    // one call each way.
    for (const bool refused : {false, true}) {
        service.reset();
        // With its count left empty the refusal holds for every create in dst, so it is still in
        // force for the second and third file counts.
        start_with(refused ? std::vector<FaultRule>{{FsOp::create, "*/dst", EOPNOTSUPP, {}, {}}}
                           : std::vector<FaultRule>{});
        for (const int files : {1, 2, 10}) {
            SCOPED_TRACE(::testing::Message() << files << (refused ? " refused" : ""));
            // Each case has a folder of its own, such as taken2 or refused10, so no copy meets the
            // files of an earlier case.
            const fs::path folder = dir / ((refused ? "refused" : "taken") + std::to_string(files));
            for (int i = 0; i < files; ++i)
                write_file(folder / "src" / ("f" + std::to_string(i)), std::string(100, 'x'));
            threads = 0;
            const auto job = run([&](RunContext& c) -> core::Result<void> {
                TRY(const bool skipped, copy_tree(c, folder / "src", folder / "dst"));
                // Bodies check with EXPECT, since a failing ASSERT returns without a value and
                // does not compile in a lambda that returns a Result.
                EXPECT_FALSE(skipped);
                return {};
            });
            EXPECT_EQ(job.status, JobStatus::completed);
            // A lone file is copied without starting a thread, two files get one thread each, and
            // ten are shared by the limit of four.
            EXPECT_EQ(threads.load(), files == 1 ? 0 : files == 2 ? 2 : 4);
            for (int i = 0; i < files; ++i)
                EXPECT_EQ(read_file(folder / "dst" / ("f" + std::to_string(i))), std::string(100, 'x'));
            // Counting the entries shows that no part file stayed behind beside the copies.
            EXPECT_EQ(std::distance(fs::directory_iterator(folder / "dst"), fs::directory_iterator()), files);
            // A single file is copied through a part name of its own.
            const auto calls = journal->calls_for(job.id);
            std::vector<std::string> temps;
            std::copy_if(calls.begin(), calls.end(), std::back_inserter(temps),
                         [](const std::string& call) { return call.starts_with("temps"); });
            const std::string n = std::to_string(files);
            // Ten files in a refusing folder give exactly "temps+ 10" and "temps- 10", not ten
            // pairs. Where files without names are accepted, a batch has nothing to journal.
            const std::vector<std::string> journalled = files == 1 || refused
                                                            ? std::vector<std::string>{"temps+ " + n, "temps- " + n}
                                                            : std::vector<std::string>{};
            EXPECT_EQ(temps, journalled);
        }
    }
    EXPECT_TRUE(journal->temp_files().empty());
}

// The top-level files of a copy job go to the threads as one batch while they are small and
// new; each keeps its own status, and a failed one is asked about alone.
TEST_F(TreeTest, SmallNewTopLevelFilesAreCopiedAsOneBatchWithStatusesOfTheirOwn) {
    std::atomic<int> threads{0};
    copy_thread_started = [&] { ++threads; };
    struct Case {
        std::string label;
        std::vector<FaultRule> rules;
        std::vector<std::string> temps;  // the journal's part-name calls
        std::vector<JobItemStatus> statuses;
        int threads;
    };
    using enum JobItemStatus;
    // Threads are counted per batch, one for each file up to four. Six small files make one batch
    // and 4 threads; in "refused" the big f3 splits them into f0 to f2 with 3 threads and f4 and
    // f5 with 2.
    const Case cases[] = {
        {"unnamed", {}, {}, {done, done, done, done, done, done}, 4},
        {"part names",
         {{FsOp::create, "*/dst", EOPNOTSUPP, {}, {}}},
         {"temps+ 6", "temps- 6"},
         std::vector(6, done),
         4},
        // The refused file is asked about once and skipped; the big one ends the first batch and
        // takes a part name of its own, the two after it make a second batch.
        {"refused",
         {{FsOp::open, "*/src/f1", EACCES, {}, {}}},
         {"temps+ 1", "temps- 1"},
         {done, failed, done, done, done, done},
         3 + 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        service.reset();
        start_with(c.rules);
        const fs::path folder = dir / c.label;
        const auto [names, sources] = top_level_files(folder, 6);
        // One byte over the limit is the smallest size that no longer counts as small, so this
        // also checks the exact border.
        if (c.label == "refused") write_file(sources[3], std::string(kSmallFileBytes + 1, 'b'));
        threads = 0;
        prompts.clear();
        // The body sets the items' statuses itself, so it goes through run_body; run would mark
        // and finish item 0 around it. Names and sources have the same order, which ties item i to
        // sources[i].
        const auto job = run_body([&](RunContext& ctx) { return copy_items_into(ctx, false, sources, folder / "dst"); },
                                  names, {ErrorAction::skip});
        ASSERT_EQ(job.items.size(), 6u);
        std::vector<JobItemStatus> statuses;
        statuses.reserve(job.items.size());
        for (const auto& item : job.items) statuses.push_back(item.status);
        EXPECT_EQ(statuses, c.statuses);
        EXPECT_EQ(threads.load(), c.threads);
        EXPECT_EQ(prompt_paths(), c.label == "refused" ? std::vector<std::string>{"f1"} : std::vector<std::string>{});
        for (int i = 0; i < 6; ++i) {
            const fs::path copy = folder / "dst" / names[i];
            if (c.statuses[i] == done)
                EXPECT_EQ(read_file(copy), read_file(sources[i])) << i;
            else
                EXPECT_FALSE(fs::exists(copy)) << i;
        }
        // The skipped file must leave neither a copy nor a part, so dst holds exactly as many
        // entries as there are done items.
        EXPECT_EQ(std::distance(fs::directory_iterator(folder / "dst"), fs::directory_iterator()),
                  std::ranges::count(c.statuses, done));
        const auto calls = journal->calls_for(job.id);
        std::vector<std::string> temps;
        std::copy_if(calls.begin(), calls.end(), std::back_inserter(temps),
                     [](const std::string& call) { return call.starts_with("temps"); });
        EXPECT_EQ(temps, c.temps);
    }
    EXPECT_TRUE(journal->temp_files().empty());
}

// Cancels the job the moment one file is opened, with the other copies of its batch under way.
class CancelAtOpen final : public ForwardingFileSystem {
public:
    CancelAtOpen(std::shared_ptr<FileSystem> inner, std::string name)
        : ForwardingFileSystem(std::move(inner)), name_(std::move(name)) {}
    // The flag is set before the open is passed on, and the open itself still goes through. The
    // copy of this file therefore has to notice the cancel afterwards, not through an error from
    // the file system. While flags is null, files open as usual.
    FsResult<core::UniqueFd> open_file(const path& p) override {
        if (p.filename() == name_ && flags) flags->cancel = true;
        return ForwardingFileSystem::open_file(p);
    }
    // Filled in by the job's body, because the flags are reached only through its RunContext. It
    // has to be set before the copy starts, since the copying threads read it without a lock.
    std::shared_ptr<JobFlags> flags;

private:
    std::string name_;
};

TEST_F(TreeTest, ACancelDuringABatchKeepsTheWholeCopiesAsDoneItemsAndNothingElse) {
    // The typed pointer is kept beside file_system so that the body can still reach the flags
    // member.
    auto cancelling = std::make_shared<CancelAtOpen>(linux_file_system(), "f3");
    file_system = cancelling;
    start();
    const auto [names, sources] = top_level_files(dir.path(), 8);
    const auto job = run_body(
        [&](RunContext& c) {
            cancelling->flags = c.control.flags;
            return copy_items_into(c, false, sources, dir / "dst");
        },
        names);
    EXPECT_EQ(job.status, JobStatus::cancelled);
    ASSERT_EQ(job.items.size(), 8u);
    // Which other copies ended whole depends on the threads; each item says what stands on disk.
    std::vector<std::string> copied;
    // The check holds for any timing: a done item has a whole copy, any other is cancelled and has
    // no file. If only f0 and f5 ended in time, copied holds those two paths in item order.
    for (std::size_t i = 0; i < job.items.size(); ++i) {
        const fs::path copy = dir / "dst" / names[i];
        if (job.items[i].status == JobItemStatus::done) {
            EXPECT_EQ(read_file(copy), read_file(sources[i])) << i;
            copied.push_back(copy.string());
        } else {
            EXPECT_EQ(job.items[i].status, JobItemStatus::cancelled) << i;
            EXPECT_FALSE(fs::exists(copy)) << i;
        }
    }
    // f3 is the one file whose outcome is fixed, because the cancel is set before its first byte
    // can be read.
    EXPECT_NE(job.items[3].status, JobItemStatus::done);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir / "dst"), fs::directory_iterator()),
              static_cast<std::ptrdiff_t>(copied.size()));
    // The job must list exactly the copies that stand on disk, in item order and not in the order
    // the threads ended.
    EXPECT_EQ(job.created_paths, copied);
}

TEST_F(TreeTest, CopyKeepsByteOrderLinksAndFolderTimes) {
    // Every file open is refused, so the prompts show the order: small files first, in byte order.
    start_with({{FsOp::open, "*/src/*", EACCES, {}, {}}});
    // In byte order capitals come before small letters, so the small files are asked about as B,
    // a, b; an order that ignores case would not put B between nothing and a by rule. The folder C
    // and the file big follow after them.
    write_file(dir / "src" / "b", "b");
    write_file(dir / "src" / "B", "B");
    write_file(dir / "src" / "a", "a");
    write_file(dir / "src" / "big", std::string(kSmallFileBytes + 1, 'x'));
    write_file(dir / "src" / "C" / "inner", "c");
    fs::create_symlink("../elsewhere/target", dir / "src" / "link");
    // The first entry is the access time and the second the modification time. The odd nanoseconds
    // show whether a copy keeps more than whole seconds. They are set last, because writing inner
    // into C changes the folder's modification time.
    const std::timespec times[2] = {{1'400'000'000, 5}, {1'300'000'000, 7}};
    ASSERT_EQ(::utimensat(AT_FDCWD, (dir / "src" / "C").c_str(), times, 0), 0);

    const auto job = run(
        [&](RunContext& c) -> core::Result<void> {
            TRY(const bool skipped, copy_tree(c, dir / "src", dir / "dst"));
            EXPECT_TRUE(skipped);
            // Five files are opened and refused, so five answers are needed; the link is copied
            // without being opened and asks nothing.
            return {};
        },
        std::vector(5, ErrorAction::skip));
    EXPECT_EQ(job.status, JobStatus::completed_with_errors);
    EXPECT_EQ(prompt_paths(), (std::vector<std::string>{"B", "a", "b", "inner", "big"}));
    // The target does not exist, so this passes only if the link's text is copied as it stands and
    // not resolved.
    EXPECT_EQ(fs::read_symlink(dir / "dst" / "link"), "../elsewhere/target");
    struct stat info{};
    ASSERT_EQ(::stat((dir / "dst" / "C").c_str(), &info), 0);
    EXPECT_EQ(info.st_mtim.tv_sec, times[1].tv_sec);
    EXPECT_EQ(info.st_mtim.tv_nsec, times[1].tv_nsec);
}

TEST_F(TreeTest, AFolderBelowTheDepthLimitIsLeftOutAndRecordedOnItsItem) {
    start();
    fs::path deepest = dir / "src";
    for (std::uint32_t i = 0; i < kMaxTreeDepth + 1; ++i) deepest /= "d";
    // The chain's last folder lies 513 levels below the top; the file beside its parent at 512.
    fs::create_directories(deepest);
    write_file(deepest.parent_path().parent_path() / "kept", "kept");
    // No answers are passed because excess depth raises no prompt: the walk skips the folder, goes
    // on and reports it through its result and the item's error.
    const auto job = run([&](RunContext& c) -> core::Result<void> {
        TRY(const bool skipped, copy_tree(c, dir / "src", dir / "dst"));
        EXPECT_TRUE(skipped);
        return {};
    });
    EXPECT_EQ(job.status, JobStatus::completed_with_errors);
    ASSERT_TRUE(job.items[0].error);
    EXPECT_EQ(job.items[0].error->message, kTooDeepToCopy);
    EXPECT_EQ(job.items[0].error->path, deepest.string());
    const fs::path copied = dir / "dst" / fs::relative(deepest.parent_path(), dir / "src");
    EXPECT_EQ(read_file(copied.parent_path() / "kept"), "kept");
    EXPECT_TRUE(fs::is_directory(copied));
    EXPECT_FALSE(fs::exists(copied / "d"));
}

// One guarded step of each walk failing once; the answer decides what is left.
TEST_F(TreeTest, GuardedStepsAskWithTheirRequestAndFollowTheAnswer) {
    struct Case {
        std::string name;
        FaultRule rule;
        std::string walk;  // copy, delete or move
        ErrorAction answer;
        bool skipped;
    };
    // Each rule fails its step once. A retry therefore succeeds and leaves no error, while a skip
    // makes the walk report true and the job end with errors. Either way there is exactly one
    // prompt.
    const std::vector<Case> cases = {
        {"source metadata", {FsOp::metadata, "*/src", EACCES, 1, {}}, "copy", ErrorAction::skip, true},
        {"folder creation", {FsOp::mkdir, "*/dst", EACCES, 1, {}}, "copy", ErrorAction::retry, false},
        {"link copy", {FsOp::symlink, "*/dst/link", EACCES, 1, {}}, "copy", ErrorAction::skip, true},
        {"listing", {FsOp::list, "*/src/sub", EACCES, 1, {}}, "delete", ErrorAction::skip, true},
        {"removal", {FsOp::remove, "*/src/sub/f", EACCES, 1, {}}, "delete", ErrorAction::skip, true},
        {"rename", {FsOp::rename, "*/src", EACCES, 1, {}}, "move", ErrorAction::skip, true},
        {"retried removal", {FsOp::remove, "*/src/sub", EACCES, 1, {}}, "delete", ErrorAction::retry, false},
    };
    // No case answers with an elevated retry; the runner is here for the prompts, which are all
    // expected to offer one.
    auto runner = std::make_shared<FakeRunner>();
    start_with({}, runner);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        file_system = std::make_shared<FaultFileSystem>(linux_file_system(), std::vector{c.rule});
        // The tree is rebuilt with the standard library, past the fault rules, so the setup cannot
        // use up a rule's single failure.
        fs::remove_all(dir / "src");
        fs::remove_all(dir / "dst");
        write_file(dir / "src" / "sub" / "f", "f");
        fs::create_symlink("sub", dir / "src" / "link");
        prompts.clear();
        bool skipped = false;
        const auto job = run(
            [&](RunContext& c2) -> core::Result<void> {
                // The engine was started once, before the loop, so the case's file system has to
                // be put into the running job before the walk makes its first call.
                c2.control.file_system = file_system;
                if (c.walk == "copy") {
                    TRY(skipped, copy_tree(c2, dir / "src", dir / "dst"));
                } else if (c.walk == "delete") {
                    TRY(skipped, delete_tree(c2, dir / "src"));
                } else {
                    TRY(const MoveOutcome moved, move_tree(c2, dir / "src", dir / "dst"));
                    skipped = moved.skipped;
                    EXPECT_EQ(moved.completed, !moved.skipped);
                }
                return {};
            },
            {c.answer});
        // This has to be an ASSERT, as the lines below index the first prompt.
        ASSERT_EQ(prompts.size(), 1u);
        EXPECT_EQ(prompts[0].error.code, "ACCESS_DENIED");
        EXPECT_TRUE(prompts[0].can_elevate);
        EXPECT_EQ(skipped, c.skipped);
        EXPECT_EQ(job.status, c.skipped ? JobStatus::completed_with_errors : JobStatus::completed);
        // Nothing of a skipped delete goes above what was kept; a skipped move keeps its source.
        if (c.walk != "copy") {
            EXPECT_EQ(fs::exists(dir / "src" / "sub"), c.skipped);
        }
    }
    EXPECT_TRUE(journal->temp_files().empty());
}

TEST_F(TreeTest, AdministratorRetryHandsOverTheStepsRequest) {
    auto runner = std::make_shared<FakeRunner>();
    // The rename fails once with EACCES, and the answer passes the step to the runner instead of
    // trying the rename again in the process.
    start_with({{FsOp::rename, "*/src", EACCES, 1, {}}}, runner);
    write_file(dir / "src", "f");
    const auto job = run(
        [&](RunContext& c) -> core::Result<void> {
            TRY(const MoveOutcome moved, move_tree(c, dir / "src", dir / "dst"));
            EXPECT_EQ(moved, (MoveOutcome{true, false, false}));  // the fake helper moved nothing
            return {};
        },
        {ErrorAction::retry_elevated});
    EXPECT_EQ(job.status, JobStatus::completed);
    // Exactly one request is expected, with the operation and both full paths of the rename that
    // failed.
    EXPECT_EQ(runner->taken(), (std::vector{ElevationRequest{"move", (dir / "src").string(), (dir / "dst").string()}}));
}

// One try and three retries come before a question. With 3 busy opens the fourth try succeeds and
// nobody is asked; with 4 all tries fail, the prompt appears, and the fifth open after the answer
// succeeds.
TEST_F(TreeTest, AFileInUseIsRetriedThriceBeforeTheQuestion) {
    for (const std::uint64_t busy : {3, 4}) {
        SCOPED_TRACE(busy);
        service.reset();
        sleeps.clear();
        start_with({{FsOp::open, "*/src", EBUSY, busy, {}}});
        // The first pass leaves a finished copy here, which would otherwise be in the way of the
        // second.
        fs::remove(dir / "dst");
        write_file(dir / "src", "data");
        prompts.clear();
        const auto job = run(
            [&](RunContext& c) -> core::Result<void> {
                TRY(const bool skipped, copy_tree(c, dir / "src", dir / "dst"));
                EXPECT_FALSE(skipped);
                return {};
            },
            busy == 4 ? std::vector{ErrorAction::retry} : std::vector<ErrorAction>{});
        EXPECT_EQ(job.status, JobStatus::completed);
        EXPECT_EQ(read_file(dir / "dst"), "data");
        EXPECT_EQ(prompts.size(), busy == 4 ? 1u : 0u);
        if (busy == 4) {
            EXPECT_EQ(prompts[0].error.code, "FILE_IN_USE");
        }
        // The waits between the automatic tries add up to the same 500 ms in both passes, so the
        // retry after the answer adds no wait.
        EXPECT_EQ(total_slept(), 500ms);
    }
}

TEST_F(TreeTest, AFullDiskMidFileAsksAndLeavesNoPart) {
    // The first rule has no error: it lets one data step pass and is then used up, so the second
    // rule hits the step after it. The disk is thus full with part of the file already written.
    start_with({{FsOp::data, "*", std::nullopt, 1, {}}, {FsOp::data, "*", ENOSPC, 1, {}}});
    // One chunk and a bit more, so that the copy needs a second data step to fail at.
    write_file(dir / "src" / "big", std::string(kCopyChunkBytes + kSmallFileBytes, 'b'));
    const auto job = run(
        [&](RunContext& c) -> core::Result<void> {
            TRY(const bool skipped, copy_tree(c, dir / "src", dir / "dst"));
            EXPECT_FALSE(skipped);
            return {};
        },
        {ErrorAction::retry});
    ASSERT_EQ(prompts.size(), 1u);
    EXPECT_EQ(prompts[0].error.code, "DISK_FULL");
    EXPECT_TRUE(prompts[0].error.retryable);
    EXPECT_EQ(job.status, JobStatus::completed);
    EXPECT_EQ(fs::file_size(dir / "dst" / "big"), kCopyChunkBytes + kSmallFileBytes);
    // The single entry is the finished file; the part of the failed attempt must be gone, from the
    // folder as well as from the journal.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir / "dst"), fs::directory_iterator()), 1);
    EXPECT_TRUE(journal->temp_files().empty());
}

TEST_F(TreeTest, AMoveToAnotherFileSystemKeepsTheWholeSourceWhenAChildIsSkipped) {
    // EXDEV on every rename forces the move to copy and then delete. The refused open happens only
    // once, so the pass that skips has to come first; the second pass meets no error and asks
    // nothing.
    start_with({{FsOp::rename, "*/src", EXDEV, {}, {}}, {FsOp::open, "*/src/keep", EACCES, 1, {}}});
    for (const bool skip_child : {true, false}) {
        SCOPED_TRACE(skip_child);
        write_file(dir / "src" / "keep", "k");
        write_file(dir / "src" / "sub" / "other", "o");
        fs::remove_all(dir / "dst");
        MoveOutcome outcome;
        run(
            [&](RunContext& c) -> core::Result<void> {
                TRY(outcome, move_tree(c, dir / "src", dir / "dst"));
                return {};
            },
            skip_child ? std::vector{ErrorAction::skip} : std::vector<ErrorAction>{});
        EXPECT_EQ(outcome, (MoveOutcome{skip_child, !skip_child, false}));
        EXPECT_EQ(fs::exists(dir / "src" / "keep"), skip_child);
        // After the skip even other stays in the source, although its copy succeeded: the source
        // is deleted only when the whole tree was copied.
        EXPECT_EQ(fs::exists(dir / "src" / "sub" / "other"), skip_child);
        EXPECT_EQ(read_file(dir / "dst" / "sub" / "other"), "o");
    }
}

TEST_F(TreeTest, ACancelledReplacementPutsTheOldItemBack) {
    start();
    write_file(dir / "dst" / "old", "old");
    write_file(dir / "src" / "new", "new");
    const auto job = run([&](RunContext& c) -> core::Result<void> {
        // The inner step first copies the new tree into place completely and only then reports the
        // cancel. The replacement thus has to clear a finished dst before it can put the old one
        // back.
        TRY(const bool skipped, replace_through_backup(c, dir / "dst", [&]() -> core::Result<bool> {
                TRY(const bool copied, copy_tree(c, dir / "src", dir / "dst"));
                c.control.flags->cancel = true;
                EXPECT_FALSE(copied);
                return core::fail(core::ErrorCode::Cancelled, kCancelledMessage);
            }));
        (void)skipped;
        return {};
    });
    EXPECT_EQ(job.status, JobStatus::cancelled);
    EXPECT_EQ(read_file(dir / "dst" / "old"), "old");
    EXPECT_FALSE(fs::exists(dir / "dst" / "new"));
    // The two entries are src and dst, so no backup is left beside them.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 2);

    // The same replacement without the cancel: the new tree stays, and the old one goes together
    // with its backup, which the count of two entries shows again.
    const auto replaced = run([&](RunContext& c) -> core::Result<void> {
        TRY(const bool skipped,
            replace_through_backup(c, dir / "dst", [&] { return copy_tree(c, dir / "src", dir / "dst"); }));
        EXPECT_FALSE(skipped);
        return {};
    });
    EXPECT_EQ(replaced.status, JobStatus::completed);
    EXPECT_EQ(read_file(dir / "dst" / "new"), "new");
    EXPECT_FALSE(fs::exists(dir / "dst" / "old"));
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 2);
}

}  // namespace
}  // namespace tervane::ops
