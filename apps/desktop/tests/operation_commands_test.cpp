/*
 * Runs the operation commands through the dispatcher against a real engine and compares their
 * answers with the events the engine publishes. The fixture's subscriber collects the events under
 * a mutex and passes the final job's text to a promise. A test starts a job through call(), waits
 * on that promise and then reads the collected events.
 */
#include <future>
#include <mutex>

#include <gtest/gtest.h>

#include "commands/command_table.hpp"
#include "dispatch/dispatcher.hpp"
#include "dispatch/main_loop_thread.hpp"
#include "dispatch/rejection_texts.hpp"
#include "dispatched_answer.hpp"
#include "installed_engine.hpp"
#include "operations/operation_observer.hpp"
#include "state/app_state.hpp"
#include "stores_fixture.hpp"
#include "tervane/ops/operation_json.hpp"
#include "tervane/ops/operation_planner.hpp"
#include "tervane/testing/hang_guard.hpp"

namespace tervane::desktop {
namespace {

namespace json = core::json;

// The operation commands through the table, on an engine whose updates go to the state's event
// hub.
class OperationCommands : public testing::StoreTest {
protected:
    // The subscriber is in place before any job starts, so the first event is not missed. It
    // stores an event before it fulfils the promise, so a test that wakes up finds the final event
    // already in updates(). A promise takes one value, so a test may bring only one job to its
    // end.
    OperationCommands() {
        auto engine = std::make_shared<ops::OperationEngine>(std::make_shared<ops::TaskPlanner>(), nullptr, nullptr);
        testing::install_engine(state_, engine);
        install_operation_observer(*engine, ObserverOutlets{&events_, nullptr, nullptr, nullptr, {}});
        events_.subscribe([this](const Event& event) {
            std::lock_guard lock(mutex_);
            updates_.push_back(event);
            // Only whole jobs carry the job's key; a change never ends a job.
            if (event.latest && ops::is_final(ops::parse_operation_job(event.payload).value().status))
                final_->set_value(event.payload);
        });
    }
    // The subscriber uses mutex_, updates_ and final_, which are destroyed before the pools and
    // the hub. Stopping the pools and clearing the services here ends the work while those members
    // still exist.
    ~OperationCommands() override {
        pools_.stop(std::chrono::seconds(10));
        state_.services.clear();
    }

    // Takes the arguments as raw JSON text, so a test can also send what the command cannot read.
    Answer call(std::string name, std::string_view arguments) {
        return testing::dispatched_answer(dispatcher_, std::move(name), arguments);
    }
    // Returns a copy made under the lock, since events may arrive while the test looks at it.
    std::vector<Event> updates() {
        std::lock_guard lock(mutex_);
        return updates_;
    }

    AppState state_{core::AppDirectories{root() / "config", root() / "data", root() / "cache", root() / "logs", true}};
    EventHub events_;
    TaskPools pools_{1, 1};
    MainLoopThread main_loop_;
    Dispatcher dispatcher_{command_table(), state_, events_, pools_, main_loop_};
    std::mutex mutex_;
    std::vector<Event> updates_;
    std::shared_ptr<std::promise<std::string>> final_ = std::make_shared<std::promise<std::string>>();
};

TEST_F(OperationCommands, StartAnswersAndPublishesTheWrittenJobAndTheCommandsActOnIt) {
    testing::write_file(root() / "a", "a");
    std::filesystem::create_directories(root() / "b");
    const Answer started = call("start_operation", R"({"request":{"kind":"move","sources":[)" +
                                                       json::quote_json_string((root() / "a").string()) +
                                                       R"(],"destination":)" +
                                                       json::quote_json_string((root() / "b").string()) + "}}");
    ASSERT_EQ(started.kind, Answer::Kind::resolve) << started.json;
    const auto queued = ops::parse_operation_job(started.json).value();
    EXPECT_EQ(queued.status, ops::JobStatus::queued);
    // Parsing the answer and writing it again must give the same text, so nothing in the answer is
    // lost or in another form.
    EXPECT_EQ(started.json, ops::serialize_operation_job(queued));

    // The wait has a limit, so a job that never ends fails the test instead of hanging it. The
    // future is shared because get() on a plain one cannot be called from a lambda that is not
    // mutable.
    const auto final_text = test_support::returns_within(
        [future = final_->get_future().share()] { return future.get(); });
    ASSERT_TRUE(final_text);
    const auto events = updates();
    // A lower bound, because further updates may come between these three.
    ASSERT_GE(events.size(), 3u);  // queued, running, completed
    // The first event carries the very text the command answered, with the job's id as its key.
    EXPECT_EQ(events.front(), (Event{"operation-updated", std::nullopt, started.json, queued.id}));

    EXPECT_EQ(call("list_operations", "{}"), resolve_json("[" + *final_text + "]"));
    const std::string id = json::quote_json_string(queued.id);
    // A finished job is answered as it is by pause, resume and cancel.
    for (const char* name : {"pause_operation", "resume_operation", "cancel_operation"})
        EXPECT_EQ(call(name, R"({"jobId":)" + id + "}"), resolve_json(*final_text)) << name;

    struct Case {
        std::string name, arguments, message;
    };
    // The job is looked up before its prompt: an unknown id gives the missing operation message,
    // and the finished job, which has no open prompt, gives the pending ones.
    const Case refused[] = {
        {"pause_operation", R"({"jobId":"nope"})", "The operation no longer exists."},
        {"resume_operation", R"({"jobId":"nope"})", "The operation no longer exists."},
        {"cancel_operation", R"({"jobId":"nope"})", "The operation no longer exists."},
        {"resolve_operation_conflict", R"({"jobId":"nope","resolution":{"conflictId":"c","action":"skip"}})",
         "The operation no longer exists."},
        {"resolve_operation_error", R"({"jobId":"nope","resolution":{"errorId":"e","action":"skip"}})",
         "The operation no longer exists."},
        {"resolve_operation_conflict", R"({"jobId":)" + id + R"(,"resolution":{"conflictId":"c","action":"skip"}})",
         "There is no pending conflict."},
        {"resolve_operation_error", R"({"jobId":)" + id + R"(,"resolution":{"errorId":"e","action":"retry"}})",
         "There is no pending error prompt."},
    };
    for (const auto& c : refused) {
        const Answer answer = call(c.name, c.arguments);
        ASSERT_EQ(answer.kind, Answer::Kind::reject) << c.name;
        EXPECT_EQ(json::parse(answer.json).value()["message"], c.message) << c.name << " " << c.arguments;
    }
    // Neither the calls on the finished job nor the refusals added an event to those counted after
    // the job ended.
    EXPECT_EQ(updates().size(), events.size()) << "an answer that changes nothing publishes nothing";
}

TEST_F(OperationCommands, ArgumentsThatDoNotReadRejectTheCallUnderTheirKey) {
    struct Case {
        std::string name, arguments, key, reason;
    };
    // Each rejection names the outer argument, so a missing `kind` is reported under "request".
    // Action names are case-sensitive: "Skip" is refused where "skip" is known. No job "j" exists,
    // yet the complaint is about the resolution, which shows that the arguments are read before
    // the job is looked up.
    const Case cases[] = {
        {"start_operation", "{}", "request", missing_key_reason("start_operation", "request")},
        {"start_operation", R"({"request":{"sources":[]}})", "request", "missing field `kind`"},
        {"pause_operation", R"({"jobId":7})", "jobId", "invalid type: integer `7`, expected a string"},
        {"resolve_operation_conflict", R"({"jobId":"j","resolution":{"conflictId":"c","action":"Skip"}})", "resolution",
         "unknown variant `Skip`, expected one of `replace`, `skip`, `keepBoth`, `merge`"},
        {"resolve_operation_error", R"({"jobId":"j"})", "resolution",
         missing_key_reason("resolve_operation_error", "resolution")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(call(c.name, c.arguments), reject_with_text(invalid_args_text(c.key, c.name, c.reason)))
            << c.arguments;
    // A call whose arguments do not read never starts a job, so the hub stays silent.
    EXPECT_TRUE(updates().empty());
}

}  // namespace
}  // namespace tervane::desktop
