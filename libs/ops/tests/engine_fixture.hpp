/*
 * Lets a test drive a real OperationEngine and watch it from outside. The test sets bodies on the
 * planner, calls start and enqueues; the request's name then picks the lambda to run, the journal
 * logs its calls as text, and the listener collects each job update in published. Sleeps asked of
 * the engine's seam move the fake clock rather than take their full time, so long waits pass
 * quickly. Worker and test threads share these objects, hence the mutexes and the atomic clock.
 */
#pragma once
// An engine on a fake clock with a scripted planner, a recording journal and listener, and task
// bodies that the tests write as lambdas.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "job_waiter.hpp"
#include "tervane/core/clock.hpp"
#include "tervane/ops/engine.hpp"
#include "tervane/ops/operation_service.hpp"

namespace tervane::ops::testing {

using namespace std::chrono_literals;

// Safe to read from the worker while a test moves it.
class FakeClock final : public core::Clock {
public:
    std::int64_t now_epoch_ms() const override { return ms_.load(); }
    // Built from the same counter as the wall time, so one advance moves both and they cannot
    // drift apart.
    std::chrono::steady_clock::time_point monotonic_now() const override {
        return std::chrono::steady_clock::time_point(std::chrono::milliseconds(ms_.load()));
    }
    std::int32_t utc_offset_seconds(std::int64_t) const override { return 0; }
    // An atomic add, so an advance made by the seam's sleep and one made by the test are both
    // kept.
    void advance(std::chrono::milliseconds by) { ms_ += by.count(); }

private:
    std::atomic<std::int64_t> ms_{1'700'000'000'000};
};

// Logs each call as a verb, the job's id and any further words, parted by spaces; calls_for
// depends on that shape. Each call succeeds, so a journal failure cannot be tested with it.
class RecordingJournal final : public OperationJournal {
public:
    core::Result<void> save_job(const OperationJob& job) override {
        return record("save " + job.id + " " + std::string(core::json::enum_name(job.status)));
    }
    core::Result<void> delete_job(std::string_view id) override { return record("delete " + std::string(id)); }
    // Goes through the list form, so a single file is logged as a list of one: "temps+", the id
    // and 1.
    core::Result<void> add_temp_file(std::string_view id, std::string_view path) override {
        return add_temp_files(id, {std::string(path)});
    }
    core::Result<void> remove_temp_file(std::string_view id, std::string_view path) override {
        return remove_temp_files(id, {std::string(path)});
    }
    // One call per list, as one transaction would be: "temps+ 3", "temps- 3".
    core::Result<void> add_temp_files(std::string_view id, const std::vector<std::string>& paths) override {
        {
            // The inner scope frees the mutex before record locks it again. std::mutex is not
            // recursive, so holding it across that call would deadlock.
            std::lock_guard lock(mutex_);
            temp_files_.insert(paths.begin(), paths.end());
        }
        return record("temps+ " + std::string(id) + " " + std::to_string(paths.size()));
    }
    core::Result<void> remove_temp_files(std::string_view id, const std::vector<std::string>& paths) override {
        {
            std::lock_guard lock(mutex_);
            for (const auto& path : paths) temp_files_.erase(path);
        }
        return record("temps- " + std::string(id) + " " + std::to_string(paths.size()));
    }
    // Returns a copy, as another thread may change the set as soon as the lock is gone.
    std::set<std::string> temp_files() const {
        std::lock_guard lock(mutex_);
        return temp_files_;
    }

    // The calls one thread made, in their order.
    std::vector<std::string> calls_on(std::thread::id thread) const {
        std::lock_guard lock(mutex_);
        std::vector<std::string> out;
        // One index serves both vectors, because record adds to them together.
        for (std::size_t i = 0; i < calls_.size(); ++i)
            if (writers_[i] == thread) out.push_back(calls_[i]);
        return out;
    }

    // The calls for one job, its id left out: "save queued", "delete", …
    std::vector<std::string> calls_for(const std::string& id) const {
        std::lock_guard lock(mutex_);
        std::vector<std::string> out;
        for (const auto& call : calls_) {
            // For "save job-1 queued" and the id job-1, the space is at 4 and the rest is "job-1
            // queued"; cutting the id off that gives "save queued".
            const auto space = call.find(' ');
            const auto rest = call.substr(space + 1);
            if (rest.starts_with(id)) out.push_back(call.substr(0, space) + rest.substr(id.size()));
        }
        return out;
    }

private:
    // Both vectors grow under one lock, which keeps each call beside its own thread when several
    // threads write.
    core::Result<void> record(std::string call) {
        std::lock_guard lock(mutex_);
        calls_.push_back(std::move(call));
        writers_.push_back(std::this_thread::get_id());
        return {};
    }
    mutable std::mutex mutex_;
    std::vector<std::string> calls_;
    std::vector<std::thread::id> writers_;  // beside each call
    std::set<std::string> temp_files_;
};

using BodyFn = std::function<core::Result<void>(RunContext&)>;

class ScriptedBody final : public TaskBody {
public:
    explicit ScriptedBody(BodyFn fn) : fn_(std::move(fn)) {}
    core::Result<void> run(RunContext& context) override { return fn_(context); }

private:
    BodyFn fn_;
};

// One item of 100 bytes per source; the request's name picks the body.
class ScriptedPlanner final : public OperationPlanner {
public:
    core::Result<PlannedJob> plan(const OperationRequest& request, std::string_view) override {
        // The one request that is refused here, which gives tests a planning failure to work with.
        if (request.sources.empty()) return core::fail(core::ErrorCode::InvalidInput, "Nothing to do.");
        PlannedJob planned;
        planned.sources = request.sources;
        planned.destination = request.destination;
        for (std::size_t i = 0; i < request.sources.size(); ++i)
            planned.items.push_back({"item-" + std::to_string(i), request.sources[i], std::nullopt, request.sources[i],
                                     "file", JobItemStatus::pending, 100, 0, std::nullopt});
        std::lock_guard lock(mutex_);
        // at throws for a name that has no body, so set_body must come before the enqueue. The
        // task gets its own copy of the function, so a later set_body changes only jobs planned
        // after it.
        planned.body = std::make_shared<ScriptedBody>(bodies_.at(request.name.value_or("")));
        return planned;
    }
    void set_body(const std::string& name, BodyFn body) {
        std::lock_guard lock(mutex_);
        bodies_[name] = std::move(body);
    }

private:
    std::mutex mutex_;
    std::map<std::string, BodyFn> bodies_;
};

// Notes each request and answers with result, which is success unless a test changes it.
class FakeRunner final : public ElevationRunner {
public:
    core::Result<void> run(const ElevationRequest& request, const JobHandle&) override {
        std::lock_guard lock(mutex_);
        requests.push_back(request);
        return result;
    }
    std::vector<ElevationRequest> taken() {
        std::lock_guard lock(mutex_);
        return requests;
    }
    core::Result<void> result;

private:
    std::mutex mutex_;
    std::vector<ElevationRequest> requests;
};

class EngineTest : public ::testing::Test {
protected:
    // Copies file_system, copy_thread_started and undo_trash into the engine's seams, so a test
    // sets these members before this call; assigning them afterwards does not reach the engine.
    void start(std::shared_ptr<ElevationRunner> runner = nullptr) {
        EngineSeams seams;
        seams.clock = clock;
        seams.file_system = file_system;
        seams.copy_thread_started = copy_thread_started;
        seams.undo_trash = undo_trash;
        // The fake clock jumps by the whole duration while the thread really rests for 200
        // microseconds. A wait of ten seconds is over almost at once, yet a loop that sleeps
        // between checks does not spin.
        seams.sleep = [this](std::chrono::milliseconds duration) {
            clock->advance(duration);
            {
                std::lock_guard lock(sleeps_mutex);
                sleeps.push_back(duration);
            }
            std::this_thread::sleep_for(200us);
        };
        engine = std::make_shared<OperationEngine>(planner, journal, std::move(runner), seams);
        // Made before the service is started, so the listener is in place when the first job runs.
        // The lock is taken before merged, which reads published. Partial updates are also kept as
        // they came, in changes.
        waiter = std::make_unique<JobWaiter>(*engine, [this](const JobUpdate& update) {
            std::lock_guard lock(published_mutex);
            published.push_back(merged(update));
            if (!update.whole) changes.push_back(update.change);
        });
        auto started = start_operation_service(engine);
        ASSERT_TRUE(started);
        service = std::move(started).value();
    }

    // The body argument is the name given to set_body. A refused request is recorded as a failure
    // and gives back an empty job, so the helper does not read a value that is not there.
    OperationJob enqueue(const std::string& body, std::vector<std::string> sources = {"/src/a"},
                         OperationKind kind = OperationKind::copy) {
        OperationRequest request;
        request.kind = kind;
        request.sources = std::move(sources);
        request.name = body;
        auto job = engine->enqueue_operation(request);
        EXPECT_TRUE(job) << job.error().message;
        return job ? *job : OperationJob{};
    }

    OperationJob wait_for(const std::string& id, const std::function<bool(const OperationJob&)>& test) {
        return waiter->wait_for(id, test);
    }
    OperationJob wait_status(const std::string& id, JobStatus status) {
        return wait_for(id, [&](const OperationJob& job) { return job.status == status; });
    }
    OperationJob wait_final(const std::string& id) {
        return wait_for(id, [](const OperationJob& job) { return is_final(job.status); });
    }
    // The worker journals a job's end after it publishes the final state, so a test that
    // checks the journal waits for that call too.
    std::vector<std::string> wait_journal(const std::string& id, std::size_t count) {
        // Measured on the real clock, since the fake one moves only when advanced and could keep
        // this loop going forever. After ten seconds the calls seen so far are returned, and the
        // caller's own check can fail on them.
        const auto deadline = std::chrono::steady_clock::now() + 10s;
        auto calls = journal->calls_for(id);
        while (calls.size() < count && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(1ms);
            calls = journal->calls_for(id);
        }
        return calls;
    }

    // Each update as the page holds the job after it: a change goes into the job last published.
    OperationJob merged(const JobUpdate& update) {
        if (update.whole) return update.change.job;
        OperationJob job = update.change.job;
        for (auto known = published.rbegin(); known != published.rend(); ++known)
            if (known->id == job.id) {
                job.sources = known->sources;
                job.items = known->items;
                break;
            }
        for (const auto& changed : update.change.changed_items) {
            // An index past the end fails the test, and the check below keeps it from being
            // written out of bounds.
            EXPECT_LT(changed.index, job.items.size()) << job.id;
            if (changed.index < job.items.size()) job.items[changed.index] = changed.item;
        }
        return job;
    }

    // Keeps the order of publishing, so a test can follow the states that one job went through.
    std::vector<OperationJob> published_for(const std::string& id) {
        std::lock_guard lock(published_mutex);
        std::vector<OperationJob> out;
        for (const auto& job : published)
            if (job.id == id) out.push_back(job);
        return out;
    }

    // Adds up the durations that were asked for, not the real time spent, so backoff times can be
    // checked exactly.
    std::chrono::milliseconds total_slept() {
        std::lock_guard lock(sleeps_mutex);
        std::chrono::milliseconds total{0};
        for (auto s : sleeps) total += s;
        return total;
    }

    std::shared_ptr<FakeClock> clock = std::make_shared<FakeClock>();
    std::shared_ptr<ScriptedPlanner> planner = std::make_shared<ScriptedPlanner>();
    std::shared_ptr<RecordingJournal> journal = std::make_shared<RecordingJournal>();
    std::shared_ptr<OperationEngine> engine;
    std::shared_ptr<FileSystem> file_system;  // empty: the Linux body
    std::function<void()> copy_thread_started;
    // Empty: the user's Trash; tests whose undo jobs run hand in their own.
    std::shared_ptr<const UndoTrash> undo_trash;
    std::unique_ptr<JobWaiter> waiter;

    std::mutex published_mutex;
    std::vector<OperationJob> published;
    std::vector<OperationJobChange> changes;  // the updates that were not whole
    std::mutex sleeps_mutex;
    std::vector<std::chrono::milliseconds> sleeps;
    // Last, so the worker has ended before anything it reports to goes.
    std::unique_ptr<OperationService> service;
};

// A body that holds its job until the gate opens, at a checkpoint so pause and cancel reach it.
inline BodyFn held_until(std::atomic<bool>& gate) {
    // Holds the gate by reference, so the gate must outlive the job. When checkpoint returns an
    // error, TRY_VOID leaves the body at once and finish_item is not reached; only an open gate
    // leads to done.
    return [&gate](RunContext& context) -> core::Result<void> {
        mark_item_active(context, 0);
        while (!gate.load()) {
            TRY_VOID(context.port.checkpoint());
            std::this_thread::sleep_for(200us);
        }
        finish_item(context, 0, JobItemStatus::done);
        return {};
    };
}

}  // namespace tervane::ops::testing
