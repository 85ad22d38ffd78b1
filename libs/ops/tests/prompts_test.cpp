/*
 * Drives the engine's conflict and error prompts from both sides. Each test gives the fake planner
 * a job body that calls the prompt functions and blocks there, while the test thread waits for the
 * published prompt and answers it by its id. The answer travels back as the prompt function's
 * result, and the body or the engine turns it into the job's final state. Values that a body
 * writes to captured locals are read after the job has ended. The last test covers the automatic
 * retry, which waits without asking anyone.
 */
#include "tervane/ops/prompts.hpp"

#include <gtest/gtest.h>

#include <filesystem>

#include "engine_fixture.hpp"
#include "tervane/testing/recording_log_sink.hpp"
#include "tervane/testing/temp_dir.hpp"

namespace tervane::ops {
namespace {

using namespace testing;
namespace fs = std::filesystem;

core::TervaneError error_of(core::ErrorCode code) { return core::new_tervane_error(code, "step failed"); }

// Adds waits for a pending prompt and a count of questions to the engine fixture, plus a temporary
// folder for real conflicts.
class PromptTest : public EngineTest {
protected:
    // Waits for the prompt itself rather than the waiting status, because callers go on to read
    // its id and fields from the returned job.
    OperationJob wait_conflict(const std::string& id) {
        return wait_for(id, [](const OperationJob& job) { return job.pending_conflict.has_value(); });
    }
    OperationJob wait_error(const std::string& id) {
        return wait_for(id, [](const OperationJob& job) { return job.pending_error.has_value(); });
    }
    // Counts the changes into the waiting status, not the published jobs, since one question may
    // be published several times. The sequence running, waiting, waiting, running, waiting gives
    // 2. Two questions with no other status published between them would count as one.
    int questions_asked(const std::string& id, JobStatus waiting) {
        int asked = 0;
        JobStatus last = JobStatus::queued;
        for (const auto& job : published_for(id)) {
            if (job.status == waiting && last != waiting) ++asked;
            last = job.status;
        }
        return asked;
    }

    test_support::TempDir dir;
};

TEST_F(PromptTest, ConflictAnswerWithApplyToAllAnswersLaterConflicts) {
    test_support::write_file(dir / "src" / "a.txt", "12345");
    test_support::write_file(dir / "dst" / "a.txt", "1");
    fs::create_directories(dir / "src" / "f");
    fs::create_directories(dir / "dst" / "f");
    // Written by the body and read by the test after wait_final, so the two threads do not touch
    // it at the same time. It stays empty if either prompt fails, because TRY leaves the body
    // first.
    std::vector<ConflictAction> answers;
    planner->set_body("conflicts", [&](RunContext& c) -> core::Result<void> {
        TRY(auto first, conflict_prompt(c, dir / "src" / "a.txt", dir / "dst" / "a.txt", true));
        TRY(auto second, conflict_prompt(c, dir / "src" / "f", dir / "dst" / "f", true));
        answers = {first, second};
        return {};
    });
    start();
    const auto job = enqueue("conflicts");
    const auto asking = wait_conflict(job.id);
    EXPECT_EQ(asking.status, JobStatus::waiting_conflict);
    // Refers into the local snapshot, so the id stays usable after the engine has cleared or
    // replaced its own prompt.
    const auto& info = *asking.pending_conflict;
    EXPECT_EQ(info.source_path, (dir / "src" / "a.txt").string());
    EXPECT_EQ(info.source_kind, "file");
    EXPECT_EQ(info.source_size, 5u);
    EXPECT_EQ(info.destination_size, 1u);
    EXPECT_TRUE(info.source_modified_ms);
    EXPECT_FALSE(info.can_merge);
    EXPECT_EQ(info.id.size(), 36u);

    // An answer with an old id, or one for the other kind of prompt, is refused and leaves the
    // question open: the correct answer below is still accepted.
    EXPECT_EQ(engine->resolve_conflict(job.id, {"stale", ConflictAction::skip, false}).error().message,
              "The conflict prompt is no longer current.");
    EXPECT_EQ(engine->resolve_error(job.id, {"x", ErrorAction::skip}).error().message,
              "There is no pending error prompt.");
    // The final true applies the answer to later conflicts as well. The job returned by the call
    // is already running again, with no wait needed.
    EXPECT_EQ(engine->resolve_conflict(job.id, {info.id, ConflictAction::keep_both, true})->status, JobStatus::running);
    EXPECT_EQ(wait_final(job.id).status, JobStatus::completed);
    // The first conflict was between files and the second between folders, so keep_both carries
    // over from one kind to the other. The single question counted below shows that the second
    // answer came from memory.
    EXPECT_EQ(answers, (std::vector{ConflictAction::keep_both, ConflictAction::keep_both}));
    EXPECT_EQ(questions_asked(job.id, JobStatus::waiting_conflict), 1);
    // Index 2 is the third journal call, so the waiting state is saved too and not just published.
    EXPECT_EQ(journal->calls_for(job.id)[2], "save waitingConflict");
}

// A remembered merge answers the second folder conflict, but the file conflict after it is asked
// anew, as a merge makes no sense there.
TEST_F(PromptTest, RememberedMergeIsReusedOnlyBetweenFoldersAndMergeOnFilesIsRefused) {
    fs::create_directories(dir / "src" / "f");
    fs::create_directories(dir / "dst" / "f");
    test_support::write_file(dir / "src" / "a", "");
    test_support::write_file(dir / "dst" / "a", "");
    int merges = 0;
    planner->set_body("merge", [&](RunContext& c) -> core::Result<void> {
        TRY(auto first, conflict_prompt(c, dir / "src" / "f", dir / "dst" / "f", true));
        TRY(auto again, conflict_prompt(c, dir / "src" / "f", dir / "dst" / "f", true));
        // Adds two comparisons, so 2 means both folder prompts gave merge. It is set before the
        // file prompt, whose failure leaves the body early.
        merges = (first == ConflictAction::merge) + (again == ConflictAction::merge);
        TRY(auto file, conflict_prompt(c, dir / "src" / "a", dir / "dst" / "a", true));
        (void)file;
        return {};
    });
    start();
    const auto job = enqueue("merge");
    const auto folders = wait_conflict(job.id);
    EXPECT_TRUE(folders.pending_conflict->can_merge);
    ASSERT_TRUE(engine->resolve_conflict(job.id, {folders.pending_conflict->id, ConflictAction::merge, true}));
    // Comparing ids keeps the answered folder prompt from being taken for the new one.
    const auto files = wait_for(job.id, [&](const OperationJob& j) {
        return j.pending_conflict && j.pending_conflict->id != folders.pending_conflict->id;
    });
    EXPECT_FALSE(files.pending_conflict->can_merge);
    // The engine accepts this answer as such. The refusal comes out of conflict_prompt inside the
    // body, where TRY passes it on and the job ends as failed.
    ASSERT_TRUE(engine->resolve_conflict(job.id, {files.pending_conflict->id, ConflictAction::merge, false}));
    const auto ended = wait_final(job.id);
    EXPECT_EQ(merges, 2);
    EXPECT_EQ(ended.status, JobStatus::failed);
    EXPECT_EQ(ended.summary->errors.back().message, "Merge is only available for folder-to-folder conflicts.");
    EXPECT_FALSE(ended.pending_conflict);
}

// One skip_all answer settles three errors: the first by asking, the other two silently, yet all
// of them are recorded with their own paths.
TEST_F(PromptTest, SkipAllRecordsLaterErrorsWithoutAsking) {
    planner->set_body("errors", [](RunContext& c) -> core::Result<void> {
        for (std::uint64_t i = 0; i < 3; ++i) {
            mark_item_active(c, i);
            TRY(auto answer, error_prompt(c, "/src/" + std::to_string(i), "/dst",
                                          error_of(core::ErrorCode::AccessDenied), std::nullopt));
            // A skipped error leaves its item failed, which is why three skips give three failed
            // items while the job itself still runs to its end.
            finish_item(c, i, answer == ErrorAnswer::skipped ? JobItemStatus::failed : JobItemStatus::done);
        }
        return {};
    });
    start();
    // The body addresses items 0 to 2 by index, so the job needs three sources.
    const auto job = enqueue("errors", {"/src/0", "/src/1", "/src/2"});
    const auto asking = wait_error(job.id);
    EXPECT_EQ(asking.status, JobStatus::waiting_error);
    EXPECT_FALSE(asking.pending_error->can_elevate);  // no runner registered
    EXPECT_EQ(asking.pending_error->error.code, "ACCESS_DENIED");
    EXPECT_EQ(asking.pending_error->destination, "/dst");
    ASSERT_TRUE(engine->resolve_error(job.id, {asking.pending_error->id, ErrorAction::skip_all}));
    const auto ended = wait_final(job.id);
    EXPECT_EQ(ended.status, JobStatus::completed_with_errors);
    EXPECT_EQ(ended.failed_items, 3u);
    ASSERT_EQ(ended.summary->errors.size(), 3u);
    EXPECT_EQ(ended.summary->errors[2].path, "/src/2");
    EXPECT_EQ(ended.items[2].error->path, "/src/2");
    EXPECT_EQ(questions_asked(job.id, JobStatus::waiting_error), 1);
}

// Both ways end the job as cancelled and differ in what they record: the command leaves no error
// in the summary, while a cancel answer keeps the error that was asked about.
TEST_F(PromptTest, CancelWhileWaitingOrAnsweringCancelEndsTheJobCancelled) {
    const auto ask = [](RunContext& c) -> core::Result<void> {
        mark_item_active(c, 0);
        TRY(auto answer, error_prompt(c, "/src/a", std::nullopt, error_of(core::ErrorCode::DiskFull), std::nullopt));
        (void)answer;
        return {};
    };
    planner->set_body("ask", ask);
    start();
    const auto by_command = enqueue("ask");
    wait_error(by_command.id);
    // The call returns while the job still shows the waiting status. The blocked prompt ends the
    // job afterwards, hence the wait that follows.
    EXPECT_EQ(engine->cancel_job(by_command.id)->status, JobStatus::waiting_error);
    auto ended = wait_final(by_command.id);
    EXPECT_EQ(ended.status, JobStatus::cancelled);
    EXPECT_FALSE(ended.pending_error);
    EXPECT_TRUE(ended.summary->errors.empty());

    const auto by_answer = enqueue("ask");
    const auto asking = wait_error(by_answer.id);
    ASSERT_TRUE(engine->resolve_error(by_answer.id, {asking.pending_error->id, ErrorAction::cancel}));
    ended = wait_final(by_answer.id);
    EXPECT_EQ(ended.status, JobStatus::cancelled);
    EXPECT_EQ(ended.summary->errors.size(), 1u);  // a cancel answer records the error
}

TEST_F(PromptTest, StoppingTheEngineEndsAWaitingPrompt) {
    planner->set_body("ask", [](RunContext& c) -> core::Result<void> {
        // Neither path exists, so there is nothing to read: the prompt falls back to the kind
        // "file" and has no modification time, rather than failing.
        TRY(auto action, conflict_prompt(c, "/nowhere/a", "/nowhere/b", false));
        (void)action;
        return {};
    });
    start();
    const auto job = enqueue("ask");
    const auto asking = wait_conflict(job.id);
    EXPECT_EQ(asking.pending_conflict->source_kind, "file");
    EXPECT_EQ(asking.pending_conflict->source_modified_ms, std::nullopt);
    // Stops the engine while the prompt is unanswered. The job is looked up straight afterwards
    // with no wait, so it must have reached its final state by the time this returns.
    service.reset();
    const auto ended = *engine->find_job(job.id);
    EXPECT_EQ(ended.status, JobStatus::cancelled);
    EXPECT_FALSE(ended.pending_conflict);
}

// The same runner serves both prompts. What differs is the request: the first prompt passes one
// and can elevate, the second passes none and cannot.
TEST_F(PromptTest, RetryElevatedRunsTheHelperOnlyWhereThePromptOfferedIt) {
    auto runner = std::make_shared<FakeRunner>();
    std::vector<ErrorAnswer> answers;
    const ElevationRequest request{"copy", "/src/a", std::string("/dst/a")};
    planner->set_body("elevate", [&](RunContext& c) -> core::Result<void> {
        TRY(auto offered, error_prompt(c, "/src/a", "/dst/a", error_of(core::ErrorCode::AccessDenied), request));
        TRY(auto not_offered,
            error_prompt(c, "/src/b", std::nullopt, error_of(core::ErrorCode::AccessDenied), std::nullopt));
        answers = {offered, not_offered};
        return {};
    });
    start(runner);
    const auto job = enqueue("elevate");
    const auto offered = wait_error(job.id);
    EXPECT_TRUE(offered.pending_error->can_elevate);
    ASSERT_TRUE(engine->resolve_error(job.id, {offered.pending_error->id, ErrorAction::retry_elevated}));

    // Waits for the path of the second error, since the first prompt also satisfies a plain test
    // for a pending error.
    const auto not_offered = wait_for(
        job.id, [&](const OperationJob& j) { return j.pending_error && j.pending_error->path == "/src/b"; });
    EXPECT_FALSE(not_offered.pending_error->can_elevate);
    // The engine takes the answer although elevation was not offered. The prompt then repeats its
    // question instead of ending, so one more answer is needed.
    ASSERT_TRUE(engine->resolve_error(job.id, {not_offered.pending_error->id, ErrorAction::retry_elevated}));
    // Asked anew with a fresh id, the helper not run.
    const auto again = wait_for(job.id, [&](const OperationJob& j) {
        return j.pending_error && j.pending_error->id != not_offered.pending_error->id;
    });
    EXPECT_EQ(again.pending_error->path, "/src/b");
    ASSERT_TRUE(engine->resolve_error(job.id, {again.pending_error->id, ErrorAction::skip}));
    wait_final(job.id);
    EXPECT_EQ(answers, (std::vector{ErrorAnswer::done_elevated, ErrorAnswer::skipped}));
    // Exactly one request reached the runner, the one given with the first prompt, unchanged.
    EXPECT_EQ(runner->taken(), std::vector{request});
}

TEST_F(PromptTest, FailedElevatedRunAsksAgainWithTheHelpersError) {
    auto runner = std::make_shared<FakeRunner>();
    // Set before the start, so the elevated run fails with an error code other than the original
    // one and the second prompt can be told from a mere repeat.
    runner->result = core::fail(core::ErrorCode::FileInUse, "The file is open in another program.");
    planner->set_body("elevate", [](RunContext& c) -> core::Result<void> {
        TRY(auto answer, error_prompt(c, "/src/a", std::nullopt, error_of(core::ErrorCode::AccessDenied),
                                      ElevationRequest{"delete", "/src/a", std::nullopt}));
        (void)answer;
        return {};
    });
    start(runner);
    const auto job = enqueue("elevate");
    const auto first = wait_error(job.id);
    ASSERT_TRUE(engine->resolve_error(job.id, {first.pending_error->id, ErrorAction::retry_elevated}));
    const auto second = wait_for(job.id, [&](const OperationJob& j) {
        return j.pending_error && j.pending_error->id != first.pending_error->id;
    });
    // The question now carries the helper's error instead of the original refusal, and elevation
    // is no longer offered.
    EXPECT_EQ(second.pending_error->error.code, "FILE_IN_USE");
    EXPECT_FALSE(second.pending_error->can_elevate);
    ASSERT_TRUE(engine->resolve_error(job.id, {second.pending_error->id, ErrorAction::skip}));
    // The body marks no item as failed, so the skipped error alone makes the job end with errors.
    EXPECT_EQ(wait_final(job.id).status, JobStatus::completed_with_errors);
}

// Files in use are retried after 50, 150 and 300 ms, then the function gives up. Another error
// code gets no wait at all.
TEST_F(PromptTest, TransientRetryWaitsOnlyForFilesInUse) {
    auto sink = std::make_shared<test_support::RecordingLogSink>();
    // The sink is shared by the whole process, so it is taken out again right after the job ends
    // and before the checks.
    core::set_log_sink(sink);
    std::vector<bool> in_use;
    std::optional<bool> denied;
    std::optional<core::ErrorCode> cancelled;
    planner->set_body("retry", [&](RunContext& c) -> core::Result<void> {
        std::uint32_t attempt = 0;
        // The counter is passed by reference and carries the progress from call to call: three
        // calls wait and return true, the fourth finds no delay left and returns false.
        for (int i = 0; i < 4; ++i) in_use.push_back(*transient_retry(c.port, core::ErrorCode::FileInUse, attempt));
        std::uint32_t fresh = 0;
        denied = *transient_retry(c.port, core::ErrorCode::AccessDenied, fresh);
        // With the flag set, a retry that would otherwise wait returns Cancelled instead. The
        // counter is fresh, so running out of attempts cannot be the cause.
        c.control.flags->cancel = true;
        cancelled = transient_retry(c.port, core::ErrorCode::FileInUse, fresh).error().code;
        return {};
    });
    start();
    wait_final(enqueue("retry").id);
    core::set_log_sink(nullptr);
    EXPECT_EQ(in_use, (std::vector{true, true, true, false}));
    EXPECT_EQ(denied, false);
    EXPECT_EQ(cancelled, core::ErrorCode::Cancelled);
    // 50 + 150 + 300 = 500, so neither the refused code nor the cancelled call added any time.
    EXPECT_EQ(total_slept(), 500ms);
    const auto lines = sink->events_at(core::LogLevel::debug);
    ASSERT_EQ(lines.size(), 4u);  // three waits and the cancelled one
    EXPECT_EQ(lines[0].message, "auto-retrying transient file error");
    EXPECT_EQ(lines[0].target, "tervane_ops::engine");
    EXPECT_EQ(test_support::field_value(lines[0], "code"), "FILE_IN_USE");
    EXPECT_EQ(test_support::field_value(lines[0], "delay_ms"), "50");
    EXPECT_EQ(test_support::field_value(lines[1], "delay_ms"), "150");
    EXPECT_EQ(test_support::field_value(lines[2], "delay_ms"), "300");
}

}  // namespace
}  // namespace tervane::ops
