/*
 * Runs the job engine against the EngineTest fixture and checks what it reports about its jobs. A
 * test registers a named body with the planner, calls start() and enqueues a request under that
 * name; the body then works on its RunContext, away from the test's thread. The test meanwhile
 * acts through the engine's job control and compares jobs, published updates and journal rows.
 * Because the two sides run concurrently, assertions about an intermediate state depend on an
 * atomic gate or a wait helper placed before them. Time-dependent figures come from a fake clock
 * that a body advances itself.
 */
#include "tervane/ops/engine.hpp"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine_fixture.hpp"
#include "tervane/ops/job_error.hpp"
#include "tervane/ops/prompts.hpp"
#include "tervane/testing/recording_log_sink.hpp"

namespace tervane::ops {
namespace {

using namespace testing;
using Statuses = std::vector<std::string>;

// The held body keeps the worker busy, so the second job has to wait its turn. Order is then
// proved by the timestamps: the second may not start before the first has finished.
TEST_F(EngineTest, RunsJobsOneAtATimeOldestFirst) {
    // An atomic cannot be copied, so the held body refers to this local variable. The run that
    // uses it has to end before the test returns, here by opening the gate and waiting for the
    // later job.
    std::atomic<bool> gate{false};
    planner->set_body("held", held_until(gate));
    planner->set_body("done", [](RunContext& context) -> core::Result<void> {
        mark_item_active(context, 0);
        finish_item(context, 0, JobItemStatus::done);
        return {};
    });
    start();
    const auto first = enqueue("held");
    const auto second = enqueue("done");
    EXPECT_EQ(first.status, JobStatus::queued);
    EXPECT_TRUE(first.undoable);
    wait_status(first.id, JobStatus::running);
    // Reliable without a wait because the gate is still closed: the first job cannot end, so the
    // second cannot have started.
    EXPECT_EQ(engine->find_job(second.id)->status, JobStatus::queued);

    gate = true;
    const auto done = wait_final(second.id);
    EXPECT_EQ(done.status, JobStatus::completed);
    // Greater or equal, since nothing here advances the fake clock and both times can be the same
    // instant.
    EXPECT_GE(*done.started_at, *engine->find_job(first.id)->finished_at);
    EXPECT_EQ(journal->calls_for(first.id), (Statuses{"save queued", "save running", "delete"}));
    EXPECT_EQ(engine->list_jobs().size(), 2u);
}

// One job is held running and a second waits behind it, so the same calls can be tried on both.
// Cancelling the queued job finishes it within the call, while cancelling the started one leaves a
// request that its run has to notice.
TEST_F(EngineTest, PauseResumeAndCancelTransitions) {
    std::atomic<bool> gate{false};
    planner->set_body("held", held_until(gate));
    start();
    const auto running = enqueue("held");
    // Two sources give this job two items, so that items[1] exists when the cancel is checked
    // below.
    const auto queued = enqueue("held", {"/src/x", "/src/y"});
    wait_status(running.id, JobStatus::running);

    // Only a running job pauses and only a paused one resumes; others come back unchanged.
    EXPECT_EQ(engine->pause_job(queued.id)->status, JobStatus::queued);
    EXPECT_EQ(engine->resume_job(running.id)->status, JobStatus::running);
    EXPECT_EQ(engine->pause_job(running.id)->status, JobStatus::paused);
    EXPECT_EQ(engine->resume_job(running.id)->status, JobStatus::running);
    EXPECT_EQ(engine->pause_job(running.id)->status, JobStatus::paused);

    const auto cancelled_queued = *engine->cancel_job(queued.id);
    EXPECT_EQ(cancelled_queued.status, JobStatus::cancelled);
    // The summary fields are done, skipped, failed, cancelled and the error list. Nothing ran, so
    // the counts are zero and only the cancelled flag is set.
    EXPECT_EQ(cancelled_queued.summary, (OperationSummary{0, 0, 0, true, {}}));
    EXPECT_TRUE(cancelled_queued.finished_at);
    EXPECT_EQ(cancelled_queued.items[1].status, JobItemStatus::cancelled);
    EXPECT_EQ(wait_journal(queued.id, 2), (Statuses{"save queued", "delete"}));

    // A cancel wins over a pause: the job ends without being resumed.
    const auto requested = *engine->cancel_job(running.id);
    // The returned copy still says paused: cancel_job records the request and returns without
    // waiting for the run. The flag is cleared again once the job is final.
    EXPECT_EQ(requested.status, JobStatus::paused);
    EXPECT_TRUE(requested.cancel_requested);
    const auto ended = wait_final(running.id);
    EXPECT_EQ(ended.status, JobStatus::cancelled);
    EXPECT_FALSE(ended.cancel_requested);
    // The rows of job control are written by the run or the worker, the newest of a burst only;
    // the final delete may land just after the final status shows.
    auto rows = journal->calls_for(running.id);
    // Polls against the real steady clock for up to ten seconds, because the fake clock does not
    // move while the test waits. It stops early as soon as the last row is the delete.
    for (const auto until = std::chrono::steady_clock::now() + 10s;
         (rows.empty() || rows.back() != "delete") && std::chrono::steady_clock::now() < until;
         rows = journal->calls_for(running.id))
        std::this_thread::sleep_for(1ms);
    // Stops the test when rows are short, because front() and back() on an empty vector are
    // undefined.
    ASSERT_GE(rows.size(), 3u);
    EXPECT_EQ(rows.front(), "save queued");
    EXPECT_EQ(rows.back(), "delete") << ::testing::PrintToString(rows);
    // Looks at the rows between the first and the last, whose number varies with how the burst was
    // merged. With four rows it checks indexes 1 and 2; writing i + 1 < size avoids subtracting
    // from an unsigned size.
    for (std::size_t i = 1; i + 1 < rows.size(); ++i)
        EXPECT_TRUE(rows[i] == "save paused" || rows[i] == "save running") << rows[i];
    // Filters the journal by calling thread. Two enqueues happened here, so exactly two rows may
    // belong to this thread, whatever pausing, resuming and cancelling added elsewhere.
    EXPECT_EQ(journal->calls_on(std::this_thread::get_id()),
              (Statuses{"save " + running.id + " queued", "save " + queued.id + " queued"}))
        << "only the enqueues; job control never waits on the journal";
    // Cancelling a job that is already final succeeds and hands it back as it is, whereas an
    // unknown id is an error.
    EXPECT_EQ(engine->cancel_job(running.id)->status, JobStatus::cancelled);
    EXPECT_EQ(engine->pause_job("no-such-job").error().message, "The operation no longer exists.");
}

// A job paused for good still reaches the journal as paused (a crash then reports it), and a
// queued job cancelled while another is paused leaves it; the caller writes neither row.
TEST_F(EngineTest, JobControlRowsAreWrittenOffTheCallersThread) {
    std::atomic<bool> gate{false};
    planner->set_body("held", held_until(gate));
    start();
    const auto running = enqueue("held");
    const auto queued = enqueue("held", {"/src/x"});
    // Waiting for the row of one transition before causing the next keeps them from merging into
    // one burst, which is why the exact sequence can be compared here.
    ASSERT_EQ(wait_journal(running.id, 2), (Statuses{"save queued", "save running"}));
    ASSERT_EQ(engine->pause_job(running.id)->status, JobStatus::paused);
    EXPECT_EQ(wait_journal(running.id, 3), (Statuses{"save queued", "save running", "save paused"}));
    ASSERT_EQ(engine->cancel_job(queued.id)->status, JobStatus::cancelled);
    EXPECT_EQ(wait_journal(queued.id, 2), (Statuses{"save queued", "delete"}));
    ASSERT_EQ(engine->resume_job(running.id)->status, JobStatus::running);
    EXPECT_EQ(wait_journal(running.id, 4), (Statuses{"save queued", "save running", "save paused", "save running"}));
    EXPECT_EQ(journal->calls_on(std::this_thread::get_id()),
              (Statuses{"save " + running.id + " queued", "save " + queued.id + " queued"}));
    gate = true;
    EXPECT_EQ(wait_final(running.id).status, JobStatus::completed);
}

// A request without sources is refused while it is being enqueued. No job may be listed and no
// update published, so a listener does not hear of a job that was never accepted.
TEST_F(EngineTest, PlanningFailureLeavesNoTrace) {
    start();
    OperationRequest request;
    auto refused = engine->enqueue_operation(request);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().message, "Nothing to do.");
    EXPECT_TRUE(engine->list_jobs().empty());
    EXPECT_TRUE(published.empty());
}

// Between the whole job at its queueing and at its end, each update lists only the items edited
// since the one before, and the updates put together give the job as the engine holds it.
TEST_F(EngineTest, UpdatesBetweenTheWholeJobsCarryOnlyTheChangedItems) {
    constexpr std::size_t kItems = 1000, kPerInterval = 50;
    planner->set_body("items", [&](RunContext& c) -> core::Result<void> {
        for (std::size_t i = 0; i < kItems; ++i) {
            // Moving the clock one publish interval per 50 items lets roughly one update out for
            // each block: 1000 / 50 = 20 advances, and at least 19 updates are expected below.
            if (i % kPerInterval == 0) clock->advance(kPublishInterval);
            mark_item_active(c, i);
            // Mixes two outcomes so both counters are exercised: the 143 multiples of 7 from 0 to
            // 994 are skipped and the other 857 are done.
            finish_item(c, i, i % 7 == 0 ? JobItemStatus::skipped : JobItemStatus::done);
        }
        return {};
    });
    start();
    const auto job = enqueue("items", std::vector<std::string>(kItems, "/src/a"));
    // The final snapshot is published just after the job turns final.
    const auto ended = wait_for(job.id, [&](const OperationJob&) {
        const auto seen = published_for(job.id);
        return !seen.empty() && is_final(seen.back().status);
    });
    std::lock_guard lock(published_mutex);
    ASSERT_GE(changes.size(), kItems / kPerInterval - 1);
    for (const auto& change : changes) {
        EXPECT_TRUE(change.job.sources.empty());
        EXPECT_TRUE(change.job.items.empty());
        // The extra one is an item that was active in one update and finished after it. If an
        // update goes out as item 0 turns active, the next, as item 50 turns active, lists items 0
        // to 50, which is 51.
        EXPECT_LE(change.changed_items.size(), kPerInterval + 1);
    }
    // Each published job, put together from the updates, shows its items as its counters say.
    for (const auto& seen : published) {
        ASSERT_EQ(seen.items.size(), kItems);
        const auto handled = static_cast<std::size_t>(
            std::count_if(seen.items.begin(), seen.items.end(), [](const JobItem& item) {
                return item.status == JobItemStatus::done || item.status == JobItemStatus::skipped;
            }));
        // The counters arrive in the update itself while the items are pieced together from the
        // changes, so a change left out of an update would make the two disagree.
        EXPECT_EQ(handled, seen.completed_items + seen.skipped_items);
    }
    EXPECT_EQ(published.front().status, JobStatus::queued);
    EXPECT_EQ(published.back(), ended);
}

// The defaults are switched after both jobs are enqueued but before the gate opens. Each body
// reads its options after the gate, so seeing the old values shows they were fixed at enqueueing.
TEST_F(EngineTest, CopyDefaultsAreThoseOfTheMomentOfEnqueueing) {
    std::atomic<bool> gate{false};
    std::vector<std::pair<bool, bool>> seen;
    planner->set_body("options", [&](RunContext& context) -> core::Result<void> {
        while (!gate.load()) std::this_thread::sleep_for(200us);
        seen.emplace_back(context.control.preserve_timestamps, context.control.verify_copy);
        return {};
    });
    start();
    engine->set_copy_defaults(false, true);
    const auto first = enqueue("options");
    OperationRequest own;
    own.sources = {"/a"};
    own.name = "options";
    // Overrides one option and leaves the other unset. This job should therefore see true from its
    // own request and verify_copy true from the default then in force, giving {true, true}.
    own.preserve_timestamps = true;
    const auto second = *engine->enqueue_operation(own);
    engine->set_copy_defaults(true, false);
    gate = true;
    // The body appends to seen from another thread, so both jobs must be final before the vector
    // is read.
    wait_final(first.id);
    wait_final(second.id);
    EXPECT_EQ(seen, (std::vector<std::pair<bool, bool>>{{false, true}, {true, true}}));
}

// One row of the outcome table: a body to run on a single item and the job expected once it has
// ended. The name is also the key the body is registered under, so it must be unique.
struct FinalCase {
    std::string name;
    BodyFn body;
    JobStatus status;
    OperationSummary summary;
    // Completed rows expect true only where a created path was logged. The two failed rows expect
    // true although their bodies log none.
    bool undoable;
    // True where an item itself failed. A run that throws before touching an item has nothing to
    // retry.
    bool can_retry_failed;
    // Whether bytes_done must end at bytes_total. No body here reports bytes, so completing has to
    // fill the figure up, even for a skipped or failed item, and a failed run stays at 0.
    bool all_bytes;
};

TEST_F(EngineTest, FinalisationByOutcome) {
    const auto denied = core::new_tervane_error(core::ErrorCode::AccessDenied, "denied");
    const auto fatal = core::new_tervane_error(core::ErrorCode::DiskFull, "full");
    const std::vector<FinalCase> cases = {
        {"all done",
         [](RunContext& c) -> core::Result<void> {
             mark_item_active(c, 0);
             c.undo_log.created.push_back("/dst/a");
             finish_item(c, 0, JobItemStatus::done, "/dst/a");
             return {};
         },
         JobStatus::completed,
         {1, 0, 0, false, {}},
         true,
         false,
         true},
        {"done without undo steps",
         [](RunContext& c) -> core::Result<void> {
             mark_item_active(c, 0);
             finish_item(c, 0, JobItemStatus::done);
             return {};
         },
         JobStatus::completed,
         {1, 0, 0, false, {}},
         false,
         false,
         true},
        {"skipped at a conflict",
         [](RunContext& c) -> core::Result<void> {
             mark_item_active(c, 0);
             finish_item(c, 0, JobItemStatus::skipped);
             return {};
         },
         JobStatus::completed,
         {0, 1, 0, false, {}},
         false,
         false,
         true},
        {"item failed",
         [denied](RunContext& c) -> core::Result<void> {
             mark_item_active(c, 0);
             record_item_error(c, job_error_record("/src/a", denied));
             finish_item(c, 0, JobItemStatus::failed);
             return {};
         },
         JobStatus::completed_with_errors,
         {0, 0, 1, false, {job_error_record("/src/a", denied)}},
         false,
         true,
         true},
        {"run error",
         [denied, fatal](RunContext& c) -> core::Result<void> {
             mark_item_active(c, 0);
             record_item_error(c, job_error_record("/src/a", denied));
             finish_item(c, 0, JobItemStatus::failed);
             // The run's own error is added to the item's, with an empty path because it belongs
             // to no item. That is why one item yields a failed count of 2.
             return core::fail(fatal);
         },
         JobStatus::failed,
         {0, 0, 2, false, {job_error_record("/src/a", denied), job_error_record("", fatal)}},
         true,
         true,
         false},
        {"body throws",
         [](RunContext&) -> core::Result<void> { throw std::runtime_error("boom"); },
         JobStatus::failed,
         {0,
          0,
          1,
          false,
          {job_error_record("", core::new_tervane_error(core::ErrorCode::Internal, "An unexpected error occurred."))}},
         true,
         false,
         false},
    };
    auto sink = std::make_shared<test_support::RecordingLogSink>();
    core::set_log_sink(sink);
    const auto saved_handler = core::set_panic_handler([](const core::PanicInfo&) {});
    for (std::size_t i = 0; i < cases.size(); ++i) planner->set_body(cases[i].name, cases[i].body);
    start();
    for (const auto& c : cases) {
        const auto job = wait_final(enqueue(c.name).id);
        EXPECT_EQ(job.status, c.status) << c.name;
        EXPECT_EQ(job.summary, c.summary) << c.name;
        EXPECT_EQ(job.undoable, c.undoable) << c.name;
        EXPECT_EQ(job.can_retry_failed, c.can_retry_failed) << c.name;
        EXPECT_EQ(job.bytes_done, c.all_bytes ? job.bytes_total : 0) << c.name;
        EXPECT_EQ(job.eta_ms, 0u) << c.name;
        EXPECT_EQ(job.bytes_per_sec, 0u) << c.name;
        EXPECT_FALSE(job.current_path) << c.name;
        // Depends on the order of the enum: statuses from done onwards mean the item was dealt
        // with and count its full 100 bytes, earlier ones count 0.
        EXPECT_EQ(job.items[0].bytes_done, job.items[0].status >= JobItemStatus::done ? 100u : 0u) << c.name;
    }
    // Ends the worker before the panic handler and log sink are put back, so no run is still using
    // them when they change.
    service.reset();
    core::set_panic_handler(saved_handler);
    core::set_log_sink(nullptr);

    const auto finished = sink->events_at(core::LogLevel::info);
    // Six cases less the two that end failed leave four events. Index 3 is therefore the "item
    // failed" case, whose fields are checked next.
    ASSERT_EQ(finished.size(), 4u);  // a failed run writes none
    EXPECT_EQ(finished[3].target, "tervane_ops::engine");
    EXPECT_EQ(finished[3].message, "operation finished");
    EXPECT_EQ(test_support::field_value(finished[3], "kind"), "copy");
    EXPECT_EQ(test_support::field_value(finished[3], "status"), "CompletedWithErrors");
    EXPECT_EQ(test_support::field_value(finished[3], "failed"), "1");
    EXPECT_EQ(test_support::field_value(finished[3], "bytes"), "100");
    EXPECT_EQ(test_support::field_value(finished[3], "elapsed_ms"), "0");
    EXPECT_NE(test_support::field_value(finished[3], "job_id"), "<absent>");
}

// The body cancels its own job in the middle of item 2. That item still finishes and counts, and
// the checkpoint at the top of the next round returns an error that leaves the loop, so 3 items
// and 300 bytes remain.
TEST_F(EngineTest, CancelDuringTheThirdOfFiveItems) {
    planner->set_body("five", [this](RunContext& c) -> core::Result<void> {
        for (std::uint64_t i = 0; i < 5; ++i) {
            TRY_VOID(c.port.checkpoint());
            mark_item_active(c, i);
            c.port.report_bytes(100);
            // Called from inside the run, so cancel_job must not wait for the run to end; it would
            // be waiting for itself.
            if (i == 2) (void)engine->cancel_job(c.job_id);
            c.undo_log.created.push_back("/dst/" + std::to_string(i));
            finish_item(c, i, JobItemStatus::done, "/dst/" + std::to_string(i));
        }
        return {};
    });
    start();
    const auto job = wait_final(enqueue("five", {"/1", "/2", "/3", "/4", "/5"}).id);
    EXPECT_EQ(job.status, JobStatus::cancelled);
    EXPECT_EQ(job.summary, (OperationSummary{3, 0, 0, true, {}}));
    EXPECT_EQ(job.bytes_done, 300u);
    EXPECT_EQ(job.created_paths, (std::vector<std::string>{"/dst/0", "/dst/1", "/dst/2"}));
    EXPECT_TRUE(job.undoable);
    // The items the cancel kept from running end cancelled, not waiting for a run that is over.
    EXPECT_EQ(job.items[2].status, JobItemStatus::done);
    EXPECT_EQ(job.items[3].status, JobItemStatus::cancelled);
    EXPECT_EQ(job.items[4].status, JobItemStatus::cancelled);
}

TEST_F(EngineTest, ACancelledJobsLastSnapshotLeavesNoItemActiveOrPending) {
    std::atomic<bool> gate{false};
    planner->set_body("held", held_until(gate));
    start();
    const auto job = enqueue("held", {"/a", "/b", "/c"});
    // Cancelling once the first item is active means the job holds both an active item and pending
    // ones, the two states that must not survive.
    wait_for(job.id, [](const OperationJob& j) { return j.items[0].status == JobItemStatus::active; });
    ASSERT_TRUE(engine->cancel_job(job.id));
    // The final snapshot is published just after the job turns final.
    const auto ended = wait_for(job.id, [&](const OperationJob&) {
        const auto seen = published_for(job.id);
        return !seen.empty() && is_final(seen.back().status);
    });
    EXPECT_EQ(ended.status, JobStatus::cancelled);
    const auto last = published_for(job.id).back();
    EXPECT_EQ(last.status, JobStatus::cancelled);
    for (const auto& snapshot : {ended, last})
        for (const auto& item : snapshot.items) EXPECT_EQ(item.status, JobItemStatus::cancelled) << item.id;
}

TEST_F(EngineTest, RateAndRemainingTimeOnTheFakeClock) {
    struct Seen {
        std::uint64_t bytes_per_sec;
        std::optional<std::uint64_t> eta_ms;
    };
    std::vector<Seen> seen;
    planner->set_body("rate", [&](RunContext& c) -> core::Result<void> {
        // Moves the clock first and then reports, so the bytes count as arriving at the new time.
        // The figures are read from the engine, not from updates, and so are not held back by the
        // publish interval.
        auto step = [&](std::chrono::milliseconds later, std::int64_t bytes) {
            clock->advance(later);
            c.port.report_bytes(bytes);
            auto job = engine->find_job(c.job_id);
            seen.push_back({job->bytes_per_sec, job->eta_ms});
        };
        step(100ms, 100);             // before the first sample
        step(150ms, 100);             // 200 bytes in 0.25 s
        step(250ms, 400);             // 400 bytes in 0.25 s, smoothed
        // report_bytes takes a signed difference, whereas raise_bytes_done takes an absolute
        // figure.
        step(10ms, -50);              // within the sample interval and the publish interval
        c.port.raise_bytes_done(10);  // lower figures change nothing
        c.port.raise_bytes_done(1000);
        return {};
    });
    start();
    // Ten items of 100 bytes make a total of 1000. After 200 bytes at 800 per second, the 800 left
    // take the 1000 ms expected below.
    const auto job = enqueue("rate", std::vector<std::string>(10, "/s"));
    wait_final(job.id);
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[0].bytes_per_sec, 0u);
    EXPECT_EQ(seen[0].eta_ms, std::nullopt);
    EXPECT_EQ(seen[1].bytes_per_sec, 800u);
    EXPECT_EQ(seen[1].eta_ms, 1000u);
    EXPECT_EQ(seen[2].bytes_per_sec, 1040u);  // 0.3 × 1600 + 0.7 × 800
    // 400 × 1000 / 1040 is 384.6, and the fraction is dropped.
    EXPECT_EQ(seen[2].eta_ms, 384u);          // 400 bytes left at 1040 per second
    EXPECT_EQ(seen[3].bytes_per_sec, 1040u);

    std::vector<std::uint64_t> progress;
    for (const auto& snapshot : published_for(job.id))
        if (snapshot.status == JobStatus::running) progress.push_back(snapshot.bytes_done);
    // The start, three reports at least 50 ms apart; the fourth and the raises came too soon.
    EXPECT_EQ(progress, (std::vector<std::uint64_t>{0, 100, 200, 600}));
}

// The gate stays closed, so the held job can end only through the shutdown's cancel. Statuses are
// read straight after service.reset() without a wait, which requires the reset to return after the
// worker has stopped. The queued job keeps its journal row.
TEST_F(EngineTest, ShutdownCancelsTheRunningJobAndStartsNoOther) {
    std::atomic<bool> gate{false};
    planner->set_body("held", held_until(gate));
    start();
    const auto running = enqueue("held");
    const auto queued = enqueue("held");
    wait_status(running.id, JobStatus::running);
    service.reset();
    EXPECT_EQ(engine->find_job(running.id)->status, JobStatus::cancelled);
    EXPECT_EQ(engine->find_job(queued.id)->status, JobStatus::queued);
    EXPECT_EQ(journal->calls_for(queued.id), (Statuses{"save queued"}));
}

// Calls the engine from within its own notification. Both calls must return there, so the listener
// may not be invoked under a lock they need. The prompt is also answered during the update that
// announces it, before the body has its answer; a lost answer would leave the run stuck.
TEST_F(EngineTest, ListenerMayCallBackIntoTheEngine) {
    planner->set_body("asks", [](RunContext& c) -> core::Result<void> {
        mark_item_active(c, 0);
        TRY(auto answer, error_prompt(c, "/src/a", std::nullopt,
                                      core::new_tervane_error(core::ErrorCode::DiskFull, "full"), std::nullopt));
        // Skipping at the prompt counts the item as failed, not skipped, which is what turns the
        // job into completed_with_errors.
        finish_item(c, 0, answer == ErrorAnswer::skipped ? JobItemStatus::failed : JobItemStatus::done);
        return {};
    });
    start();
    std::atomic<int> calls{0};
    engine->set_job_listener([&](const JobUpdate& update) {
        const OperationJob& job = update.change.job;
        ++calls;
        (void)engine->list_jobs();
        if (job.pending_error) (void)engine->resolve_error(job.id, {job.pending_error->id, ErrorAction::skip});
    });
    const auto job = wait_final(enqueue("asks").id);
    EXPECT_EQ(job.status, JobStatus::completed_with_errors);
    EXPECT_GT(calls.load(), 3);
}

// Passes in a thread launcher that fails. The caller gets an error naming the step that failed in
// place of the launcher's own text, and no service.
TEST_F(EngineTest, WorkerThatCannotStart) {
    auto refused = start_operation_service(std::make_shared<OperationEngine>(planner, journal, nullptr),
                                           [](const std::function<void()>&) -> core::Result<std::thread> {
                                               return core::fail(core::ErrorCode::Internal,
                                                                 "Resource temporarily unavailable");
                                           });
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().message, "spawn operation engine worker");
}

// A Trash that takes anything at once, so undo jobs of many steps run without touching disk.
std::shared_ptr<const UndoTrash> accepting_trash() {
    auto trash = std::make_shared<UndoTrash>();
    // Returns a made-up token without using the file system, so paths such as /dst/0 need not
    // exist.
    trash->recycle = [](FileSystem&, const std::filesystem::path& path) -> core::Result<std::string> {
        return "trashed " + path.string();
    };
    trash->list = [] { return std::vector<TrashItem>{}; };
    return trash;
}

// A body that records `count` created paths, each one undo step.
BodyFn creates(std::size_t count) {
    // Captures count by value because the returned body outlives this call. It marks and finishes
    // no item; a successful return is enough for the job to complete.
    return [count](RunContext& c) -> core::Result<void> {
        for (std::size_t i = 0; i < count; ++i) c.undo_log.created.push_back("/dst/" + std::to_string(i));
        return {};
    };
}

TEST_F(EngineTest, FinishedJobsAreKeptUpToTheirLimitAndTheOldestGoesFirst) {
    planner->set_body("done", [](RunContext&) -> core::Result<void> { return {}; });
    start();
    std::vector<std::string> ids;
    ids.reserve(kMaxFinishedJobs);
    for (std::size_t i = 0; i < kMaxFinishedJobs; ++i) ids.push_back(enqueue("done").id);
    for (const auto& id : ids) wait_final(id);
    // Exactly at the limit nothing is dropped yet; the next job to finish is what pushes the
    // oldest out.
    EXPECT_EQ(engine->list_jobs().size(), kMaxFinishedJobs);
    EXPECT_TRUE(engine->find_job(ids.front()));

    const auto one_more = enqueue("done").id;
    wait_final(one_more);
    const auto jobs = engine->list_jobs();
    ASSERT_EQ(jobs.size(), kMaxFinishedJobs);
    EXPECT_FALSE(engine->find_job(ids.front())) << "the oldest finished job is dropped";
    EXPECT_EQ(jobs.front().id, ids[1]);
    EXPECT_EQ(jobs.back().id, one_more);
    EXPECT_TRUE(engine->remove_job(ids.front())) << "dismissing a dropped job finds it already gone";
}

TEST_F(EngineTest, UndoEntriesAreKeptUpToTheirLimitAndTheOldestGoesFirst) {
    undo_trash = accepting_trash();
    planner->set_body("one", creates(1));
    start();
    std::vector<std::string> firsts;
    // Runs one job more than the limit, each finished before the next so the stack order is known.
    // With a limit of 3, jobs 0 to 3 run, job 0 is dropped, three undos succeed and the fourth is
    // refused.
    for (std::size_t i = 0; i <= kMaxUndoEntries; ++i) {
        const auto job = wait_final(enqueue("one", {"/src/" + std::to_string(i)}).id);
        ASSERT_TRUE(job.undoable);
    }
    // Every kept entry undoes; the one past the limit (the oldest) is gone.
    for (std::size_t i = 0; i < kMaxUndoEntries; ++i) {
        const auto undo = engine->undo_or_redo(false);
        ASSERT_TRUE(undo) << i << ": " << undo.error().message;
        // Each undo has to end before the next is requested, so that the following call meets the
        // next entry on the stack.
        EXPECT_EQ(wait_final(undo->id).status, JobStatus::completed);
    }
    const auto refused = engine->undo_or_redo(false);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().message, kNothingToUndo);
    // The undone entries wait on the redo stack, bounded the same way.
    EXPECT_TRUE(engine->history().redo);
}

// The limit is inclusive: kMaxUndoSteps steps can be undone, one more cannot. The oversized entry
// is refused with its own reason instead of vanishing from the history.
TEST_F(EngineTest, AnEntryPastTheStepLimitIsKeptAsNotUndoableWithItsReason) {
    undo_trash = accepting_trash();
    planner->set_body("at", creates(kMaxUndoSteps));
    planner->set_body("past", creates(kMaxUndoSteps + 1));
    start();
    const auto past = wait_final(enqueue("past").id);
    EXPECT_EQ(past.status, JobStatus::completed);
    EXPECT_FALSE(past.undoable);
    ASSERT_TRUE(engine->history().undo) << "the entry stays on the stack";
    // The second attempt shows that a refusal does not remove the entry; otherwise it would report
    // that there is nothing to undo.
    for (int attempt = 0; attempt < 2; ++attempt) {
        const auto refused = engine->undo_or_redo(false);
        ASSERT_FALSE(refused);
        EXPECT_EQ(refused.error().code, core::ErrorCode::InvalidInput);
        EXPECT_EQ(refused.error().message, kTooManyStepsToUndo);
    }

    // This newer entry lands above the refused one, so the next undo reaches it and is accepted.
    const auto at = wait_final(enqueue("at").id);
    EXPECT_TRUE(at.undoable);
    const auto undo = engine->undo_or_redo(false);
    ASSERT_TRUE(undo) << undo.error().message;
    EXPECT_EQ(undo->total_items, kMaxUndoSteps);
    ASSERT_TRUE(engine->cancel_job(undo->id));  // its steps are not what this test is about
    wait_final(undo->id);
}

}  // namespace
}  // namespace tervane::ops
