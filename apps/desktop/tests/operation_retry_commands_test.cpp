// The job, history, retry and dismissal commands through the command table, on jobs that really
// ran over files of the test's own, their refusals and faults injected through the file-system
// seam.

#include <filesystem>
#include <future>
#include <map>
#include <mutex>
#include <thread>

#include <gtest/gtest.h>

#include "commands/command_table.hpp"
#include "dispatch/dispatcher.hpp"
#include "dispatch/main_loop_thread.hpp"
#include "dispatched_answer.hpp"
#include "installed_engine.hpp"
#include "job_waiter.hpp"
#include "operations/operation_observer.hpp"
#include "running_invoke.hpp"
#include "state/app_state.hpp"
#include "stores_fixture.hpp"
#include "tervane/ops/fault_file_system.hpp"
#include "tervane/ops/operation_json.hpp"
#include "tervane/ops/operation_planner.hpp"
#include "tervane/ops/trash_location.hpp"

namespace tervane::desktop {
namespace {

namespace fs = std::filesystem;
namespace json = core::json;
using namespace std::chrono_literals;

// Does what the administrator helper would: the copy, as asked.
class CopyingRunner final : public ops::ElevationRunner {
public:
    // Notes the request under the lock and copies outside it. The destination must be set.
    // copy_file is given no overwrite option, so an existing destination is an error, passed on as
    // Internal with the system's text.
    core::Result<void> run(const ops::ElevationRequest& request, const ops::JobHandle&) override {
        {
            std::lock_guard lock(mutex_);
            requests_.push_back(request);
        }
        std::error_code ec;
        fs::copy_file(request.source, *request.destination, ec);
        if (ec) return core::fail(core::ErrorCode::Internal, ec.message());
        return {};
    }
    // Returns a copy made under the lock, so the test can go through it while the engine may still
    // add requests.
    std::vector<ops::ElevationRequest> requests() {
        std::lock_guard lock(mutex_);
        return requests_;
    }

private:
    std::mutex mutex_;
    std::vector<ops::ElevationRequest> requests_;
};

class OperationRetryCommands : public testing::StoreTest {
protected:
    // Called once at the top of a test, after its files are written. The same fault file system
    // goes to the planner and to the engine, so a rule applies to planning and running alike.
    // Without a runner, a retry as administrator is refused.
    void start(std::vector<ops::FaultRule> rules, std::shared_ptr<ops::ElevationRunner> runner) {
        // Puts the trash used by undo inside the test's own folder, and the empty mount table
        // keeps the machine's real mounts out of it.
        environment_.set("XDG_DATA_HOME", (root() / "data").string());
        ops::TrashContext trash;
        trash.environment = &environment_;
        trash.read_mount_table = [] { return std::string(); };
        auto faults = std::make_shared<ops::FaultFileSystem>(ops::linux_file_system(), std::move(rules));
        ops::EngineSeams seams;
        seams.file_system = faults;
        seams.undo_trash = ops::undo_trash_in(trash);
        auto engine = std::make_shared<ops::OperationEngine>(
            std::make_shared<ops::TaskPlanner>(ops::PlanningSeams{faults, {}, {}, {}}), nullptr, std::move(runner),
            seams);
        testing::install_engine(state_, engine);
        install_operation_observer(*engine, ObserverOutlets{&events_, nullptr, nullptr, nullptr, {}});
        // Counts the publishes of each job and keeps the last one in its short form. A payload
        // that does not parse, or that holds no job, is passed over.
        events_.subscribe([this](const Event& event) {
            const auto payload = json::parse(event.payload);
            const auto job = payload ? testing::job_in_update(*payload) : std::nullopt;
            std::lock_guard lock(published_mutex_);
            if (!job) return;
            ++published_[job->id];
            last_published_[job->id] = record_text(*job);
        });
        // After the record above, so a wake sees the publish it follows.
        waiter_.emplace(events_);
    }
    // The pools stop first, so that no command is still using the state. Then the services go
    // while the hub and the maps are alive: the hub is declared after the state and would
    // otherwise be destroyed before the engine that publishes to it.
    ~OperationRetryCommands() override {
        pools_.stop(std::chrono::seconds(10));
        state_.services.clear();
    }
    ops::OperationEngine& engine() { return state_.services.get<ops::OperationEngine>(); }

    Answer call(std::string name, std::string_view arguments) {
        return testing::dispatched_answer(dispatcher_, std::move(name), arguments);
    }
    std::string message_of(const Answer& answer) {
        EXPECT_EQ(answer.kind, Answer::Kind::reject) << answer.json;
        return json::parse(answer.json).value().value("message", "");
    }
    // On a payload that does not parse this returns a default job, so the test goes on and fails
    // at its own checks.
    ops::OperationJob job_of(const Answer& answer) {
        EXPECT_EQ(answer.kind, Answer::Kind::resolve) << answer.json;
        return ops::parse_operation_job(answer.json).value_or(ops::OperationJob{});
    }
    // Waits for the job to ask or to end; a pending error is answered with the action.
    ops::OperationJob settle(const std::string& id, std::optional<ops::ErrorAction> answer = std::nullopt) {
        // The predicate also acts: when an answer is given, it resolves the pending error by its
        // current id and goes on waiting, so a job with two denied files is answered twice. A
        // conflict is never answered here; it ends the wait.
        return waiter_->until(engine(), id, [&](const ops::OperationJob& job) {
            if (ops::is_final(job.status) || job.pending_conflict) return true;
            if (!job.pending_error) return false;
            if (!answer) return true;
            EXPECT_TRUE(engine().resolve_error(id, {job.pending_error->id, *answer}));
            return false;
        });
    }
    ops::OperationJob ended(const std::string& id) { return waiter_->until_final(engine(), id); }
    // Starts the job through the command table and waits until it ends or asks. The result can
    // therefore be a job that still holds the worker.
    ops::OperationJob run(const std::string& request, std::optional<ops::ErrorAction> answer = std::nullopt) {
        return settle(job_of(call("start_operation", R"({"request":)" + request + "}")).id, answer);
    }
    static std::string quoted(const fs::path& path) { return json::quote_json_string(path.string()); }
    static std::string id_args(const ops::OperationJob& job) {
        return R"({"jobId":)" + json::quote_json_string(job.id) + "}";
    }

    // A job without its sources and items, as a change carries it.
    static std::string record_text(ops::OperationJob job) {
        // Sources and items are cleared so that a job sent whole and one sent as a change compare
        // equal.
        job.sources.clear();
        job.items.clear();
        return ops::serialize_operation_job(job);
    }
    int published_for(const std::string& id) {
        // An id that was never published counts as 0, since the map creates the entry on lookup.
        std::lock_guard lock(published_mutex_);
        return published_[id];
    }
    // Once the job's latest change has been published (it follows the change, after the lock).
    ops::OperationJob published_as_is(const std::string& id) {
        // Compares the job in the engine with the last text recorded for it. Without this wait, a
        // publish still on its way could be counted against the next command.
        return waiter_->until(engine(), id, [&](const ops::OperationJob& job) {
            std::lock_guard lock(published_mutex_);
            return last_published_[id] == record_text(job);
        });
    }

    // Guards both maps, which the subscriber writes while the test reads them.
    std::mutex published_mutex_;
    std::map<std::string, int> published_;
    std::map<std::string, std::string> last_published_;
    // The trash context keeps a pointer to this. Declared before the state that holds the engine,
    // it is destroyed after it.
    core::MapEnvironment environment_;
    AppState state_{core::AppDirectories{root() / "config", root() / "data", root() / "cache", root() / "logs", true}};
    EventHub events_;
    TaskPools pools_{1, 1};
    MainLoopThread main_loop_;
    // Takes the state, the hub, the pools and the loop, and so is declared after them.
    Dispatcher dispatcher_{command_table(), state_, events_, pools_, main_loop_};
    // Declared after the hub it listens to, so it goes first.
    std::optional<testing::JobWaiter> waiter_;
};

TEST_F(OperationRetryCommands, EachRefusalChangesNothing) {
    // Three jobs to be refused: a.txt copies without trouble, old.txt fails to become new.txt, and
    // taken.txt meets a file of the same name in dst.
    const fs::path src = root() / "src", dst = root() / "dst";
    testing::write_file(src / "a.txt", "a");
    testing::write_file(src / "taken.txt", "new");
    testing::write_file(dst / "taken.txt", "old");
    testing::write_file(src / "old.txt", "r");
    start({{ops::FsOp::rename, "*/new.txt", EACCES, std::nullopt, {}}}, nullptr);

    const auto copied = run(R"({"kind":"copy","sources":[)" + quoted(src / "a.txt") + R"(],"destination":)" +
                            quoted(dst) + "}");
    ASSERT_EQ(copied.status, ops::JobStatus::completed);
    const auto renamed = run(R"({"kind":"rename","sources":[)" + quoted(src / "old.txt") + R"(],"name":"new.txt"})",
                             ops::ErrorAction::skip);
    ASSERT_EQ(renamed.status, ops::JobStatus::completed_with_errors);
    EXPECT_EQ(renamed.failed_items, 1u);
    EXPECT_FALSE(renamed.can_retry_failed) << "a rename's request is not in its items";
    // Last: it holds the worker until its prompt is answered.
    const auto waiting = run(R"({"kind":"copy","sources":[)" + quoted(src / "taken.txt") + R"(],"destination":)" +
                             quoted(dst) + "}");
    ASSERT_TRUE(waiting.pending_conflict);

    struct Case {
        std::string name, arguments, message;
    };
    // An unknown id, an unfinished job, a job without failures and a rename with one failed item
    // are refused in turn. That rename gets the same message as the clean copy, because the test
    // is whether it can be retried, not its failed count. Elevation is refused since start() got
    // no runner.
    const Case cases[] = {
        {"retry_failed_operation", R"({"jobId":"gone"})", "The operation no longer exists."},
        {"retry_operation_elevated", R"({"jobId":"gone"})", "The operation no longer exists."},
        {"retry_failed_operation", id_args(waiting), "Wait for the operation to finish before retrying failed items."},
        {"retry_failed_operation", id_args(copied), "There are no failed items to retry."},
        {"retry_failed_operation", id_args(renamed), "There are no failed items to retry."},
        {"retry_operation_elevated", id_args(copied), "Administrator retry is not available on this build."},
        {"remove_operation", id_args(waiting), "Cancel the operation before dismissing it."},
        {"redo_operation", "{}", "There is nothing to redo."},
    };
    // Both lists are taken before the refusals and compared as whole answers afterwards, so a
    // change to a job or a history entry would show.
    const auto listed = call("list_operations", "{}");
    const auto history = call("get_operation_history", "{}");
    for (const auto& c : cases) EXPECT_EQ(message_of(call(c.name, c.arguments)), c.message) << c.name << c.arguments;
    EXPECT_EQ(call("list_operations", "{}"), listed);
    EXPECT_EQ(call("get_operation_history", "{}"), history);
    EXPECT_EQ(history, resolve_json(R"({"undo":{"kind":"copy","itemCount":1,"destinationName":"dst"}})"))
        << "the rename that failed made no entry";
}

TEST_F(OperationRetryCommands, PauseResumeAndCancelInEveryState) {
    const fs::path dst = root() / "dst";
    // Sparse, and slow in every chunk: the run outlasts the commands below.
    testing::write_file(root() / "slow" / "big", "");
    // 256 shifted by 20 is 268,435,456 bytes. The 30 ms rule matches part files in dst, so the
    // copy of this file is the slow one.
    fs::resize_file(root() / "slow" / "big", 256u << 20);
    testing::write_file(root() / "small.txt", "s");
    testing::write_file(root() / "taken.txt", "new");
    testing::write_file(dst / "taken.txt", "old");
    testing::write_file(root() / "denied.txt", "d");
    start({{ops::FsOp::data, "*/dst/.tervane-part-*", std::nullopt, std::nullopt, 30ms},
           {ops::FsOp::open, "*/denied.txt", EACCES, std::nullopt, {}}},
          nullptr);
    const auto copy_of = [&](const char* name) {
        return R"({"kind":"copy","sources":[)" + quoted(root() / name) + R"(],"destination":)" + quoted(dst) + "}";
    };
    // An answer that leaves the job as it was is the job, and publishes nothing.
    const auto unchanged = [&](const char* command, const ops::OperationJob& job) {
        // Waits until the job's latest change is out before counting, then asks for the exact same
        // job in the answer and the same count after it.
        const auto now = published_as_is(job.id);
        const int before = published_for(job.id);
        EXPECT_EQ(call(command, id_args(job)), resolve_json(ops::serialize_operation_job(now))) << command;
        EXPECT_EQ(published_for(job.id), before) << command;
    };

    // The slow copy takes the worker, so the second job stays queued behind it for the commands
    // that follow.
    const auto running = job_of(call("start_operation", R"({"request":)" + copy_of("slow/big") + "}"));
    const auto queued = job_of(call("start_operation", R"({"request":)" + copy_of("small.txt") + "}"));
    unchanged("pause_operation", queued);
    unchanged("resume_operation", queued);

    // A running job moves on between two reads: only its status is checked.
    waiter_->until(engine(), running.id,
                   [](const ops::OperationJob& job) { return job.status == ops::JobStatus::running; });
    // Resuming a running job and pausing a paused one succeed and leave the status alone. The last
    // pause leaves the job paused for the cancel below.
    EXPECT_EQ(job_of(call("resume_operation", id_args(running))).status, ops::JobStatus::running);
    EXPECT_EQ(job_of(call("pause_operation", id_args(running))).status, ops::JobStatus::paused);
    EXPECT_EQ(job_of(call("pause_operation", id_args(running))).status, ops::JobStatus::paused);
    EXPECT_EQ(job_of(call("resume_operation", id_args(running))).status, ops::JobStatus::running);
    EXPECT_EQ(job_of(call("pause_operation", id_args(running))).status, ops::JobStatus::paused);

    // A queued job has no run to stop, so cancelling ends it at once: the answer already holds the
    // cancelled item and the summary.
    const auto cancelled = job_of(call("cancel_operation", id_args(queued)));
    EXPECT_EQ(cancelled.status, ops::JobStatus::cancelled);
    EXPECT_EQ(cancelled.items[0].status, ops::JobItemStatus::cancelled);
    EXPECT_TRUE(cancelled.summary->cancelled);
    // A job that has begun is merely marked. Its status stays paused in the answer, and the wait
    // below sees it become cancelled.
    const auto asked_to_stop = job_of(call("cancel_operation", id_args(running)));
    EXPECT_EQ(asked_to_stop.status, ops::JobStatus::paused) << "the run ends it at its next checkpoint";
    EXPECT_TRUE(asked_to_stop.cancel_requested);
    EXPECT_EQ(ended(running.id).status, ops::JobStatus::cancelled);

    // taken.txt stops at a conflict and denied.txt at an error, so both kinds of prompt go through
    // the same steps. Each job is cancelled and waited for before the next one, which needs the
    // worker.
    for (const char* name : {"taken.txt", "denied.txt"}) {
        const auto waiting = run(copy_of(name));
        ASSERT_TRUE(waiting.pending_conflict || waiting.pending_error) << name;
        unchanged("pause_operation", waiting);
        unchanged("resume_operation", waiting);
        // An answer must name the prompt it belongs to. The id "old" matches none, so the command
        // is refused and the job goes on waiting for its cancel.
        const auto stale = call(waiting.pending_conflict ? "resolve_operation_conflict" : "resolve_operation_error",
                                R"({"jobId":)" + json::quote_json_string(waiting.id) +
                                    (waiting.pending_conflict ? R"(,"resolution":{"conflictId":"old","action":"skip"}})"
                                                              : R"(,"resolution":{"errorId":"old","action":"skip"}})"));
        EXPECT_EQ(message_of(stale), waiting.pending_conflict ? "The conflict prompt is no longer current."
                                                              : "The error prompt is no longer current.");
        EXPECT_TRUE(job_of(call("cancel_operation", id_args(waiting))).cancel_requested);
        EXPECT_EQ(ended(waiting.id).status, ops::JobStatus::cancelled) << name;
    }
}

TEST_F(OperationRetryCommands, HistoryKeysFollowTheStacksAndADismissedJobLeavesTheList) {
    const fs::path dst = root() / "dst";
    testing::write_file(root() / "a.txt", "a");
    testing::write_file(root() / "b.txt", "b");
    fs::create_directories(dst);
    start({}, nullptr);
    // An empty history is an object without keys, not one with null values.
    EXPECT_EQ(call("get_operation_history", "{}"), resolve_json("{}"));
    EXPECT_EQ(message_of(call("undo_operation", "{}")), "There is nothing to undo.");

    for (const char* name : {"a.txt", "b.txt"})
        ASSERT_EQ(
            run(R"({"kind":"move","sources":[)" + quoted(root() / name) + R"(],"destination":)" + quoted(dst) + "}")
                .status,
            ops::JobStatus::completed);
    // Undo is a job of its own, with an id and an origin, and has to be waited for like the
    // others. It takes back the latest move first, so b.txt returns and a.txt stays in dst.
    const auto undone = settle(job_of(call("undo_operation", "{}")).id);
    EXPECT_EQ(undone.origin, ops::JobOrigin::undo);
    EXPECT_TRUE(fs::exists(root() / "b.txt"));
    // The undo entry is now the move of a.txt and the redo entry that of b.txt. They read the same
    // because each moved one item to dst.
    EXPECT_EQ(call("get_operation_history", "{}"),
              resolve_json(R"({"undo":{"kind":"move","itemCount":1,"destinationName":"dst"},)"
                           R"("redo":{"kind":"move","itemCount":1,"destinationName":"dst"}})"));
    EXPECT_EQ(message_of(call("retry_failed_operation", id_args(undone))), "There are no failed items to retry.");

    // Dismissing an unknown id is answered with null, unlike a retry, which refuses it.
    EXPECT_EQ(call("remove_operation", R"({"jobId":"never-was"})"), resolve_json("null"));
    EXPECT_EQ(call("remove_operation", id_args(undone)), resolve_json("null"));
    for (const auto& job : engine().list_jobs()) EXPECT_NE(job.id, undone.id);
    // Two moves and one undo make three jobs; one was dismissed, so two remain.
    EXPECT_EQ(engine().list_jobs().size(), 2u);
}

TEST_F(OperationRetryCommands, FailedItemsAreRetriedAsANewRequestOverTheirSources) {
    const fs::path dst = root() / "dst";
    testing::write_file(root() / "ok.txt", "ok");
    testing::write_file(root() / "busy.txt", "busy");
    fs::create_directories(dst);
    // The rule has a count of 1: the first open of busy.txt fails and the retry gets through
    // without any change to the rules.
    start({{ops::FsOp::open, "*/busy.txt", EIO, 1, {}}}, nullptr);
    const auto first = run(R"({"kind":"copy","sources":[)" + quoted(root() / "ok.txt") + "," +
                               quoted(root() / "busy.txt") + R"(],"destination":)" + quoted(dst) + "}",
                           ops::ErrorAction::skip);
    ASSERT_EQ(first.status, ops::JobStatus::completed_with_errors);
    EXPECT_TRUE(first.can_retry_failed);
    const auto retried = job_of(call("retry_failed_operation", id_args(first)));
    EXPECT_NE(retried.id, first.id);
    // The new job takes just the failed source, while ok.txt, already copied, is left out. The
    // destination is the first job's.
    EXPECT_EQ(retried.sources, std::vector<std::string>{(root() / "busy.txt").string()});
    EXPECT_EQ(retried.destination, dst.string());
    EXPECT_EQ(settle(retried.id).status, ops::JobStatus::completed);
    EXPECT_EQ(testing::read_file(dst / "busy.txt"), "busy");
    // Compares the whole job, so a retry that altered a counter, an item or a flag of the first
    // one would show.
    EXPECT_EQ(engine().find_job(first.id), first) << "the failed job is not changed";
}

TEST_F(OperationRetryCommands, AccessDeniedItemsAreRetriedAsAnElevatedJob) {
    const fs::path dst = root() / "dst";
    testing::write_file(root() / "a.txt", "a");
    testing::write_file(root() / "b.txt", "b");
    fs::create_directories(dst);
    auto runner = std::make_shared<CopyingRunner>();
    // The rule for a.txt has no count, so a second ordinary copy would be denied again. The runner
    // copies outside the fault file system, which is why a.txt can arrive in dst at all.
    start({{ops::FsOp::open, "*/a.txt", EACCES, std::nullopt, {}}, {ops::FsOp::open, "*/b.txt", EACCES, 1, {}}},
          runner);
    const auto first = run(R"({"kind":"copy","sources":[)" + quoted(root() / "a.txt") + "," + quoted(root() / "b.txt") +
                               R"(],"destination":)" + quoted(dst) + "}",
                           ops::ErrorAction::skip);
    ASSERT_EQ(first.status, ops::JobStatus::completed_with_errors);
    ASSERT_EQ(first.summary->errors.size(), 2u);
    EXPECT_FALSE(fs::exists(dst / "a.txt"));

    // Both files were skipped, so the first job leaves no history entry, and the entry found later
    // must come from the elevated job.
    EXPECT_EQ(message_of(call("undo_operation", "{}")), "There is nothing to undo.") << "nothing was copied";
    const auto queued = job_of(call("retry_operation_elevated", id_args(first)));
    EXPECT_TRUE(queued.elevated);
    EXPECT_EQ(queued.origin, ops::JobOrigin::user);
    EXPECT_EQ(queued.bytes_total, 0u) << "measured when it runs";
    ASSERT_EQ(queued.items.size(), 2u);
    // An item's id is built from the first eight characters of its job's id and its index, so the
    // second item ends in -1.
    EXPECT_EQ(queued.items[1].id, "item-" + queued.id.substr(0, 8) + "-1");
    EXPECT_EQ(queued.items[0].destination, (dst / "a.txt").string());

    const auto done = settle(queued.id);
    EXPECT_EQ(done.status, ops::JobStatus::completed);
    // Two files of one byte each, added up once the job has run; the total was 0 while it was
    // queued.
    EXPECT_EQ(done.bytes_total, 2u);
    EXPECT_EQ(testing::read_file(dst / "a.txt"), "a");
    // The runner is asked once per item, not once for the job.
    EXPECT_EQ(runner->requests().size(), 2u);
    EXPECT_EQ(runner->requests()[0].kind, "copy");
    // The elevated copies can be undone like any copy.
    EXPECT_EQ(call("get_operation_history", "{}"),
              resolve_json(R"({"undo":{"kind":"copy","itemCount":2,"destinationName":"dst"}})"));
    // Undoing the elevated job removes the copies from dst, through the same command as for an
    // ordinary copy.
    EXPECT_EQ(settle(job_of(call("undo_operation", "{}")).id).status, ops::JobStatus::completed);
    EXPECT_FALSE(fs::exists(dst / "a.txt"));
}

}  // namespace
}  // namespace tervane::desktop
