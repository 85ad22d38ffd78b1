/*
 * Drives a dispatcher with small handlers of its own and checks on which thread, in what order and
 * with what answer text calls are served. A table binds each handler to a command name, a kind and
 * its JSON argument names. The fixture sends calls through a dispatcher with real pools and a real
 * main loop thread, and a callback logs the answer before it fulfils the caller's future. Handlers
 * report through globals shared by the whole process, such as counters, gates and an order list,
 * and these are not reset between tests. Some tests use the task pools alone.
 */
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>
#include <numeric>
#include <stdexcept>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "command_oracle.hpp"
#include "dispatch/command_adapter.hpp"
#include "dispatch/dispatcher.hpp"
#include "dispatch/main_loop_thread.hpp"
#include "dispatch/thread_rules.hpp"
#include "state/app_state.hpp"
#include "tervane/core/location.hpp"

namespace tervane::desktop {
namespace {

namespace json = core::json;
using core::ErrorCode;
using core::LocationRef;
using core::Result;

// An upper limit for waiting, not an expected duration. It is longer than the two-second sleep and
// the five-second meetings below, so a slow handler still answers in time.
constexpr auto kAnswerTimeout = std::chrono::seconds(10);

// Raised by the handlers used in the decoding tests, which compare it before and after refused
// calls. It is atomic because those handlers run on the serial executor as well as on workers.
std::atomic<int> handler_runs{0};

// Hands its argument back, so the answer shows what was decoded.
std::string keep_label(CommandContext&, std::string label) {
    ++handler_runs;
    return label;
}

// The window parameter makes this a command that needs a calling window. It is filled from the
// call and not from the JSON, so the table names only the two flags.
void sync_theme(CommandContext&, const WindowRecord&, bool, bool) { ++handler_runs; }

// Returning the argument shows both directions at once: no location must come back as null, and a
// location as its record.
std::optional<LocationRef> new_window(CommandContext&, std::optional<LocationRef> location) {
    ++handler_runs;
    return location;
}

// Sends two batches and no explicit end. The test still expects an end message after them and
// before the answer.
json::Value stream(CommandContext&, std::string request_id, Channel batches) {
    ++handler_runs;
    batches.send(json::Value{{"requestId", request_id}, {"n", 0}});
    batches.send(json::Value{{"requestId", request_id}, {"n", 1}});
    return json::Value{{"items", 2}};
}

// The label a handler passes gives way to the fixed one of the rows that carry one
// (kDetailedTaskFailures).
CommandTask<Result<int>> vanishing_device(CommandContext& ctx) {
    // The lambda spells out int because a body that only throws would deduce void, and the result
    // would no longer match the command's.
    co_return co_await ctx.blocking("Device", []() -> int { throw std::runtime_error("device vanished"); });
}

CommandTask<Result<void>> list_trash(CommandContext& ctx) {
    co_return co_await ctx.blocking("Trash listing", [] { throw std::runtime_error("bin unreadable"); });
}

CommandTask<Result<int>> blocking_sum(CommandContext& ctx, int a, int b) {
    // Captures by value, as the step runs on another thread while this coroutine is suspended.
    co_return co_await ctx.blocking("Sum", [=] { return a + b; });
}

CommandTask<Result<int>> blocking_failure(CommandContext& ctx) {
    // The step returns a Result of its own, so its error becomes the command's error as it stands.
    // It is not reported as a failed task, unlike an exception.
    co_return co_await ctx.blocking("Lookup",
                                    []() -> Result<int> { return core::fail(ErrorCode::NotFound, "Not there."); });
}

// The role `other` leaves the switch and shares the final return, which also covers a value
// outside the enumeration. With no default case, compilers that check switches can point out a
// role added later.
std::string_view role_name(ThreadRole role) {
    switch (role) {
        case ThreadRole::main_loop: return "main loop";
        case ThreadRole::serial_executor: return "serial executor";
        case ThreadRole::job_control: return "job control";
        case ThreadRole::worker: return "worker";
        case ThreadRole::blocking: return "blocking";
        case ThreadRole::other: break;
    }
    return "other";
}

// One handler under three command names of different kinds, so a different answer can only come
// from where it ran.
std::string running_on(CommandContext&) { return std::string(role_name(thread_role())); }

// Where the handler runs before, inside and after its blocking step.
CommandTask<Result<std::vector<std::string>>> roles_around_blocking(CommandContext& ctx) {
    // Read before the first suspension, so it names the thread the command was started on.
    std::vector<std::string> roles{std::string(role_name(thread_role()))};
    auto inside = co_await ctx.blocking("Roles", [] { return std::string(role_name(thread_role())); });
    // The step's result may hold an error instead of a value, so it is tested before it is
    // dereferenced.
    if (!inside) co_return core::fail(inside.error());
    roles.push_back(*inside);
    // Read after the coroutine has resumed. Expected is a worker again; `blocking` here would mean
    // the command went on inside the blocking pool.
    roles.push_back(std::string(role_name(thread_role())));
    co_return roles;
}

// Synchronous calls that overlapped another synchronous call, and the order they ran in.
std::atomic<bool> sync_busy{false};
// Stays at zero as long as synchronous calls do not overlap.
std::atomic<int> sync_overlaps{0};
std::mutex sync_order_mutex;
// Guarded by sync_order_mutex and not cleared. A single test sends record_order, so the list
// starts out empty there.
std::vector<int> sync_order;
int record_order(CommandContext&, int n) {
    // exchange() returns the former value: true means another call is between this line and the
    // reset further down.
    if (sync_busy.exchange(true)) ++sync_overlaps;
    // Keeps the call busy long enough for a second one running at the same time to be noticed.
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    {
        // Locked although the calls should not overlap, so that a broken order shows up as a
        // failed check and not as a data race on the vector.
        std::lock_guard lock(sync_order_mutex);
        sync_order.push_back(n);
    }
    sync_busy = false;
    return n;
}

void sleep_two_seconds(CommandContext&) { std::this_thread::sleep_for(std::chrono::seconds(2)); }

// Holds the serial executor until the gate opens.
std::mutex gate_mutex;
std::condition_variable gate_changed;
// Guarded by gate_mutex. Once opened it stays open, so later calls of wait_at_gate return at once.
bool gate_open = false;
void wait_at_gate(CommandContext&) {
    std::unique_lock lock(gate_mutex);
    // The predicate handles a gate opened before the wait began as well as spurious wake-ups. The
    // limit of 30 seconds lets the executor go on when a test ends without opening the gate.
    gate_changed.wait_for(lock, std::chrono::seconds(30), [] { return gate_open; });
}

// Two calls whose blocking steps meet only if both commands are under way at once.
std::mutex meeting_mutex;
std::condition_variable meeting_arrived;
// Only grows, so the first two calls decide the outcome; later ones would find the count reached
// and return true at once.
int meeting_count = 0;
CommandTask<Result<bool>> meet_in_blocking(CommandContext& ctx) {
    co_return co_await ctx.blocking("Meeting", [] {
        std::unique_lock lock(meeting_mutex);
        ++meeting_count;
        meeting_arrived.notify_all();
        // The wait gives up the mutex, which lets the second call in to raise the count. The
        // result is true when both have arrived, and false when the five seconds run out first.
        return meeting_arrived.wait_for(lock, std::chrono::seconds(5), [] { return meeting_count >= 2; });
    });
}

// The main loop may not wait for blocking work.
CommandTask<Result<void>> blocking_on_main(CommandContext& ctx) {
    // The step does nothing; awaiting it from a command of the main kind is what breaks the rule.
    co_return co_await ctx.blocking("Main", [] {});
}

Result<void> failing(CommandContext&) {
    // Fills each optional part of an error, so the test sees the full record: the text given to
    // with_code appears as `detail` and the path as `location`.
    return core::fail(core::with_location(
        core::with_code(core::new_tervane_error(ErrorCode::NotFound, "Gone."), "no such file"), "/data/a"));
}

void throwing(CommandContext&) { throw std::logic_error("boom"); }

// Two calls of this command meet only if they run at the same time.
std::mutex rendezvous_mutex;
std::condition_variable rendezvous_arrived;
int rendezvous_count = 0;
// A plain function and not a coroutine, so each call keeps its worker while it waits. Two workers
// are needed for the calls to meet, and the fixture's pools have them.
bool rendezvous(CommandContext&) {
    std::unique_lock lock(rendezvous_mutex);
    ++rendezvous_count;
    rendezvous_arrived.notify_all();
    return rendezvous_arrived.wait_for(lock, std::chrono::seconds(5), [] { return rendezvous_count >= 2; });
}

std::vector<CommandEntry> make_test_table() {
    // The names given to adapt() are the JSON keys in the order of the handler's parameters. The
    // context, and the window where there is one, are filled in by the adapter and get no name.
    std::vector<CommandEntry> table = {
        {"merge_all_windows", CommandKind::sync, adapt(keep_label, "keepLabel")},
        {"sync_window_theme", CommandKind::sync, adapt(sync_theme, "dark", "highContrast")},
        {"create_tervane_window", CommandKind::async, adapt(new_window, "location")},
        {"list_directory_stream", CommandKind::async, adapt(stream, "requestId", "onBatch")},
        {"list_trash", CommandKind::async, adapt(list_trash)},
        {"blocking_sum", CommandKind::async, adapt(blocking_sum, "a", "b")},
        {"blocking_failure", CommandKind::async, adapt(blocking_failure)},
        {"failing", CommandKind::sync, adapt(failing)},
        {"throwing", CommandKind::sync, adapt(throwing)},
        {"sync_role", CommandKind::sync, adapt(running_on)},
        {"main_role", CommandKind::main, adapt(running_on)},
        {"async_role", CommandKind::async, adapt(running_on)},
        {"roles_around_blocking", CommandKind::async, adapt(roles_around_blocking)},
        {"record_order", CommandKind::sync, adapt(record_order, "n")},
        {"sleep_two_seconds", CommandKind::sync, adapt(sleep_two_seconds)},
        {"wait_at_gate", CommandKind::sync, adapt(wait_at_gate)},
        {"meet_in_blocking", CommandKind::async, adapt(meet_in_blocking)},
        {"blocking_on_main", CommandKind::main, adapt(blocking_on_main)},
        {"rendezvous", CommandKind::async, adapt(rendezvous)},
    };
    // Adds one row for each listed command, all with the same throwing handler. The null is the
    // row's order, meaning it belongs to no strand, and the label is what its failures must be
    // reported under.
    for (const auto& [command, label] : kDetailedTaskFailures)
        table.push_back({std::string(command), CommandKind::async, adapt(vanishing_device), nullptr, label});
    return table;
}

// Built on first use and kept until the process ends, so it outlives each dispatcher constructed
// on it.
const std::vector<CommandEntry>& test_table() {
    static const std::vector<CommandEntry> table = make_test_table();
    return table;
}

// Channel messages and answers in the order they reach the host.
struct HostLog final : ChannelSink {
    // Guards the lines, as channel messages and answers arrive from different threads.
    std::mutex mutex;
    std::vector<std::string> lines;

    void deliver(const ChannelMessage& m) override {
        // A message without a body marks the end of its channel and is written as `end`. The third
        // message of channel 7, if it has none, becomes `channel 7 #2 end`.
        add("channel " + std::to_string(m.channel_id) + " #" + std::to_string(m.index) + " " +
            m.message.value_or("end"));
    }
    void add(std::string line) {
        std::lock_guard lock(mutex);
        lines.push_back(std::move(line));
    }
};

class Dispatch : public ::testing::Test {
protected:
    // The body of the destructor runs before the members are destroyed, so pool work is stopped
    // while the dispatcher and the state it may use still exist.
    ~Dispatch() override { pools.stop(kAnswerTimeout); }

    // Dispatches one call without waiting; the future holds its answer.
    std::future<Answer> send(std::string name, CallArguments arguments,
                             std::optional<WindowRecord> window = WindowRecord{"main"}) {
        // Shared with the callback, because a caller that has run out of patience drops its future
        // while the answer may still come.
        auto promise = std::make_shared<std::promise<Answer>>();
        auto future = promise->get_future();
        dispatcher.dispatch(CommandCall{std::move(name), std::move(arguments), std::move(window), host,
                                        [promise, host = host](Answer answer) {
                                            // Logged before the promise is fulfilled: a test that
                                            // has its answer can count on the line being in the
                                            // log already.
                                            host->add("answer " + answer.json);
                                            promise->set_value(std::move(answer));
                                        }});
        return future;
    }
    // Dispatches one call and waits for its answer.
    Answer call(std::string name, CallArguments arguments, std::optional<WindowRecord> window = WindowRecord{"main"}) {
        auto future = send(std::move(name), std::move(arguments), std::move(window));
        // A missing answer is recorded as a failure and an empty Answer is returned, so the test
        // ends with a report where get() would hang.
        if (future.wait_for(kAnswerTimeout) != std::future_status::ready) {
            ADD_FAILURE() << "no answer";
            return {};
        }
        return future.get();
    }
    // Takes valid JSON only; a raw bytes payload has to go through call().
    Answer call_text(std::string name, std::string_view arguments_text) {
        return call(std::move(name), CallArguments{json::parse(arguments_text).value()});
    }

    AppState state;
    EventHub events;
    // Two workers and two blocking threads. The rendezvous test needs both workers at once.
    TaskPools pools{2, 2};
    MainLoopThread main_loop;
    // Declared after everything it is built from, and so destroyed before it.
    Dispatcher dispatcher{test_table(), state, events, pools, main_loop};
    std::shared_ptr<HostLog> host = std::make_shared<HostLog>();
};

Answer rejected(std::string_view text) { return reject_with_text(text); }
Answer resolved(std::string json_text) { return resolve_json(std::move(json_text)); }

TEST_F(Dispatch, NamesMatchExactlyAndUnknownNamesRunNothing) {
    // The variations cover letter case, spaces at either end, other separators, a shortened name
    // and the empty name. A lookup that trimmed or folded names, or matched a prefix, would let
    // one of them through.
    const std::string_view unknown[] = {
        "Merge_all_windows",  "MERGE_ALL_WINDOWS", " merge_all_windows", "merge_all_windows ",
        "merge-all-windows",  "mergeAllWindows",   "merge_all",          "",
        "plugin:window|close"};
    // Earlier tests may already have raised the counter, so only a change during this test counts.
    const int runs = handler_runs;
    for (const auto name : unknown) {
        EXPECT_EQ(call_text(std::string(name), R"({"keepLabel":"main"})"),
                  rejected("Command " + std::string(name) + " not found"))
            << name;
    }
    EXPECT_EQ(handler_runs, runs);
    // The same argument under the exact name is served, so the refusals above were due to the
    // names.
    EXPECT_EQ(call_text("merge_all_windows", R"({"keepLabel":"main"})"), resolved(R"("main")"));
}

TEST_F(Dispatch, ArgumentDecodingRejectsBeforeTheHandlerRuns) {
    struct Case {
        std::string command;
        std::string arguments;  // JSON text; "bytes" for a raw payload
        bool has_window;
        Answer expected;
    };
    // Null and an array are treated like an object without the key: `["main"]` is not matched by
    // position and gives the missing-key text. A key that is present but null gets a different
    // text, about its type.
    const Case cases[] = {
        {"merge_all_windows", "{}", true,
         rejected("invalid args `keepLabel` for command `merge_all_windows`: "
                  "command merge_all_windows missing required key keepLabel")},
        {"merge_all_windows", "null", true,
         rejected("invalid args `keepLabel` for command `merge_all_windows`: "
                  "command merge_all_windows missing required key keepLabel")},
        {"merge_all_windows", R"(["main"])", true,
         rejected("invalid args `keepLabel` for command `merge_all_windows`: "
                  "command merge_all_windows missing required key keepLabel")},
        {"merge_all_windows", R"({"keepLabel":null})", true,
         rejected("invalid args `keepLabel` for command `merge_all_windows`: invalid type: null, expected a string")},
        {"merge_all_windows", "bytes", true,
         rejected("invalid args `keepLabel` for command `merge_all_windows`: command merge_all_windows expected a "
                  "value for key keepLabel but the IPC call used a bytes payload")},
        {"sync_window_theme", R"({"dark":"yes","highContrast":false})", true,
         rejected("invalid args `dark` for command `sync_window_theme`: "
                  "invalid type: string \"yes\", expected a boolean")},
        {"sync_window_theme", R"({"dark":true})", true,
         rejected("invalid args `highContrast` for command `sync_window_theme`: "
                  "command sync_window_theme missing required key highContrast")},
        // The calling window is decoded before the JSON arguments.
        {"sync_window_theme", R"({"dark":"yes"})", false, rejected("current webview is not a WebviewWindow")},
        {"create_tervane_window", R"({"location":5})", true,
         rejected("invalid args `location` for command `create_tervane_window`: "
                  "invalid type: integer `5`, expected struct LocationRef")},
        {"create_tervane_window", R"({"location":{"provider":"local","path":"/x"}})", true,
         rejected("invalid args `location` for command `create_tervane_window`: missing field `display`")},
        {"list_directory_stream", R"({"requestId":"r","onBatch":"__CHANNEL__:x"})", true,
         rejected("invalid args `onBatch` for command `list_directory_stream`: "
                  "invalid value: string \"__CHANNEL__:x\", expected a channel reference \"__CHANNEL__:<id>\"")},
        {"list_directory_stream", R"({"requestId":"r"})", true,
         rejected("invalid args `onBatch` for command `list_directory_stream`: "
                  "command list_directory_stream missing required key onBatch")},
    };
    const int runs = handler_runs;
    for (const auto& c : cases) {
        // The word `bytes` is not JSON, so it is picked out before parsing. The three bytes
        // themselves do not matter; the refusal speaks only of the form of the payload.
        CallArguments arguments = c.arguments == "bytes" ? CallArguments{BytesPayload{{1, 2, 3}}}
                                                         : CallArguments{json::parse(c.arguments).value()};
        const auto window = c.has_window ? std::optional<WindowRecord>(WindowRecord{"main"}) : std::nullopt;
        EXPECT_EQ(call(c.command, std::move(arguments), window), c.expected) << c.command << " " << c.arguments;
    }
    // Not one of the refused calls reached a handler, whichever argument was at fault.
    EXPECT_EQ(handler_runs, runs);
}

TEST_F(Dispatch, OptionalArgumentsExtraKeysAndNullResults) {
    struct Case {
        std::string command, arguments;
        Answer expected;
    };
    // For an optional argument a missing key, a null value and null in place of all arguments mean
    // the same. Unknown keys are ignored, inside the location too, and do not come back in the
    // answer. Keys match exactly, so `KeepLabel` and `keep_label` do not disturb `keepLabel`.
    const Case cases[] = {
        {"create_tervane_window", "{}", resolved("null")},
        {"create_tervane_window", R"({"location":null})", resolved("null")},
        {"create_tervane_window", "null", resolved("null")},
        {"create_tervane_window", R"({"location":{"provider":"local","path":"/x","display":"x","extra":1}})",
         resolved(R"({"provider":"local","path":"/x","display":"x"})")},
        {"merge_all_windows", R"({"keepLabel":"win-1","KeepLabel":"no","keep_label":"no","other":[1,{}]})",
         resolved(R"("win-1")")},
        // A handler that returns nothing resolves with null, not an empty object.
        {"sync_window_theme", R"({"dark":true,"highContrast":false,"unused":null})", resolved("null")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(call_text(c.command, c.arguments), c.expected) << c.command << " " << c.arguments;
}

// The records are compared as whole text: keys are in alphabetical order, and parts that were not
// set are left out, not written as null. For an exception the detail joins the command name and
// the exception's text, giving `throwing: boom`.
TEST_F(Dispatch, HandlerFailuresRejectWithTheErrorRecordInKeyOrder) {
    EXPECT_EQ(call_text("failing", "{}"),
              (Answer{Answer::Kind::reject, R"({"code":"NOT_FOUND","detail":"no such file","location":"/data/a",)"
                                            R"("message":"Gone.","retryable":false})"}));
    EXPECT_EQ(call_text("blocking_failure", "{}"),
              (Answer{Answer::Kind::reject, R"({"code":"NOT_FOUND","message":"Not there.","retryable":false})"}));
    // A handler that throws still answers its call.
    EXPECT_EQ(call_text("throwing", "{}"),
              (Answer{Answer::Kind::reject, R"({"code":"INTERNAL","detail":"throwing: boom",)"
                                            R"("message":"The command failed unexpectedly.","retryable":false})"}));
}

TEST_F(Dispatch, BlockingWorkThatDoesNotCompleteFailsInTheCommandsForm) {
    // This row carries a fixed label, so the message says `Eject` although the handler passes
    // `Device`, and the exception's text is kept in the detail.
    const auto eject = call_text("eject_drive", "{}");
    ASSERT_EQ(eject.kind, Answer::Kind::reject);
    const auto error = json::parse(eject.json).value();
    EXPECT_EQ(error["code"], "INTERNAL");
    EXPECT_EQ(error["message"], "Eject task failed.");
    ASSERT_TRUE(error.contains("detail"));
    EXPECT_NE(error["detail"].get<std::string>().find("device vanished"), std::string::npos);

    // This row has no fixed label, so the handler's own `Trash listing` is used and the
    // exception's text is left out of the record.
    EXPECT_EQ(call_text("list_trash", "{}"),
              (Answer{Answer::Kind::reject, R"({"code":"INTERNAL","message":"Trash listing task failed.",)"
                                            R"("retryable":false})"}));
    // The blocking pool still serves after two of its steps have thrown.
    EXPECT_EQ(call_text("blocking_sum", R"({"a":40,"b":2})"), resolved("42"));
}

TEST_F(Dispatch, TaskFailuresKeepTheRuntimesTextUnderEachCommandsOwnLabel) {
    // The rows share one handler, so the label is the one thing that differs between their
    // answers.
    for (const auto& [command, label] : kDetailedTaskFailures) {
        const auto answer = call_text(std::string(command), "{}");
        ASSERT_EQ(answer.kind, Answer::Kind::reject) << command;
        const auto error = json::parse(answer.json).value();
        EXPECT_EQ(error["code"], "INTERNAL") << command;
        EXPECT_EQ(error["message"], std::string(label) + " task failed.") << command;
        EXPECT_EQ(error["retryable"], false) << command;
        EXPECT_FALSE(error.contains("location")) << command;
        ASSERT_TRUE(error.contains("detail")) << command;
        // A search and not a full comparison, since the test does not lay down what else the
        // detail holds around the exception's text.
        EXPECT_NE(error["detail"].get<std::string>().find("device vanished"), std::string::npos) << command;
    }
}

TEST_F(Dispatch, EachKindRunsOnItsOwnThreads) {
    struct Case {
        std::string_view command;
        Answer expected;
    };
    const Case cases[] = {
        {"sync_role", resolved(R"("serial executor")")},
        {"main_role", resolved(R"("main loop")")},
        {"async_role", resolved(R"("worker")")},
        // The blocking step runs on the blocking pool and the command goes on on a worker.
        {"roles_around_blocking", resolved(R"(["worker","blocking","worker"])")},
    };
    for (const auto& c : cases) EXPECT_EQ(call_text(std::string(c.command), "{}"), c.expected) << c.command;

    // Two calls of one asynchronous command run at the same time.
    std::vector<std::future<Answer>> answers;
    answers.reserve(2);
    // Both calls are sent before either is waited for. Waiting for the first one here would leave
    // it alone in the handler until its five seconds ran out, and it would answer false.
    for (int i = 0; i < 2; ++i) answers.push_back(send("rendezvous", CallArguments{json::Value::object()}));
    for (auto& answer : answers) EXPECT_EQ(answer.get(), resolved("true"));
}

// The host lingers after taking each answer, so the dispatcher ends while the thread that
// answered is still inside the answer.
TEST_F(Dispatch, ADispatcherEndedRightAfterItsLastAnswerOutlivesTheAnswering) {
    // These commands are answered from different threads: the serial executor, the main loop and a
    // worker.
    for (const std::string command : {"sync_role", "main_role", "async_role"}) {
        auto ending = std::make_unique<Dispatcher>(test_table(), state, events, pools, main_loop);
        // The callback holds the promise as well, because this pass of the loop can end while the
        // callback is still sleeping.
        auto promise = std::make_shared<std::promise<void>>();
        auto answered = promise->get_future();
        ending->dispatch(CommandCall{command, CallArguments{json::Value::object()}, WindowRecord{"main"}, host,
                                     [promise](const Answer&) {
                                         promise->set_value();
                                         std::this_thread::sleep_for(std::chrono::milliseconds(50));
                                     }});
        ASSERT_EQ(answered.wait_for(kAnswerTimeout), std::future_status::ready) << command;
        // The pools and the main loop stay up, so only the end of the dispatcher itself is put to
        // the test.
        ending.reset();
    }
}

TEST_F(Dispatch, SynchronousCommandsRunOneAtATimeInArrivalOrder) {
    std::vector<std::future<Answer>> answers;
    answers.reserve(50);
    // Sent from one thread, which is what makes 0 to 49 the definite order of arrival.
    for (int n = 0; n < 50; ++n) answers.push_back(send("record_order", json::Value{{"n", n}}));
    for (int n = 0; n < 50; ++n) EXPECT_EQ(answers[n].get(), resolved(std::to_string(n)));
    EXPECT_EQ(sync_overlaps, 0);
    std::vector<int> expected(50);
    std::iota(expected.begin(), expected.end(), 0);
    // Read without the mutex: all fifty answers are in, so no handler is still adding to the list.
    EXPECT_EQ(sync_order, expected);
}

TEST_F(Dispatch, ASlowSynchronousCommandLeavesTheMainLoopFree) {
    // Sent from the main loop, as a window's call is.
    auto slept = std::make_shared<std::promise<Answer>>();
    auto sleeping = slept->get_future();
    // The posted task returns as soon as the call is dispatched. Had the handler run inside
    // dispatch(), the loop would be stuck for two seconds.
    main_loop.post([this, slept] {
        dispatcher.dispatch(CommandCall{"sleep_two_seconds", json::Value::object(), WindowRecord{"main"}, host,
                                        [slept](Answer answer) { slept->set_value(std::move(answer)); }});
    });

    int ticks = 0;
    bool window_answered = false;
    const auto started = std::chrono::steady_clock::now();
    // Each pass waits up to 20 milliseconds, so two seconds have room for about 100 passes. The
    // test asks for ten ticks, which leaves a wide margin for a loaded machine. The time limit
    // ends the loop if the answer does not come.
    while (sleeping.wait_for(std::chrono::milliseconds(20)) != std::future_status::ready &&
           std::chrono::steady_clock::now() - started < kAnswerTimeout) {
        // Shared with the posted task, because the wait below may give up after 200 milliseconds
        // and the task may run later.
        auto ticked = std::make_shared<std::promise<void>>();
        main_loop.post([ticked] { ticked->set_value(); });
        if (ticked->get_future().wait_for(std::chrono::milliseconds(200)) == std::future_status::ready) ++ticks;
        // Tried until it has succeeded once; after that the passes only count ticks.
        if (!window_answered) window_answered = call_text("main_role", "{}") == resolved(R"("main loop")");
    }
    ASSERT_EQ(sleeping.wait_for(kAnswerTimeout), std::future_status::ready);
    EXPECT_EQ(sleeping.get(), resolve_null());
    EXPECT_TRUE(window_answered) << "a main-kind command answers while the synchronous one sleeps";
    EXPECT_GE(ticks, 10) << "the main loop ticks while the synchronous command sleeps";
}

TEST_F(Dispatch, BlockingWorkDoesNotHoldAWorker) {
    // One worker: the second call can only begin while the first one's blocking work runs.
    TaskPools one_worker{1, 2};
    // Two blocking threads let both steps wait together. If the first command held the only worker
    // during its step, the second could not begin before the five seconds were over, and the first
    // would answer false.
    Dispatcher single_worker{test_table(), state, events, one_worker, main_loop};
    // The callbacks keep references to the elements, so the vector has its final size from the
    // start and stays until both answers are in.
    std::vector<std::promise<Answer>> promises(2);
    for (auto& promise : promises)
        single_worker.dispatch(CommandCall{"meet_in_blocking", json::Value::object(), WindowRecord{"main"}, host,
                                           [&promise](Answer answer) { promise.set_value(std::move(answer)); }});
    // The future may be taken after the dispatch, as a promise keeps a value that was set before
    // anyone asked for it.
    for (auto& promise : promises) EXPECT_EQ(promise.get_future().get(), resolved("true"));
    // The fixture's destructor stops only its own pools, so these are stopped here, while the
    // dispatcher using them still exists.
    one_worker.stop(kAnswerTimeout);
}

TEST_F(Dispatch, CallsBeyondTheBoundAreRefusedAtOnceAndTheRestAnswered) {
    std::vector<std::future<Answer>> held;
    held.reserve(kMaxCallsInFlight);
    // These calls share the serial executor: the first waits at the gate and the others queue
    // behind it. None can finish, so running and waiting calls together fill the bound exactly.
    for (std::size_t i = 0; i < kMaxCallsInFlight; ++i)
        held.push_back(send("wait_at_gate", CallArguments{json::Value::object()}));
    // One call beyond the bound. It is answered while the gate is still shut, so the refusal
    // cannot have queued behind the held calls.
    const Answer refused = call_text("wait_at_gate", "{}");
    ASSERT_EQ(refused.kind, Answer::Kind::reject);
    EXPECT_EQ(json::parse(refused.json).value()["message"], kTooManyCallsMessage);
    {
        // The flag is changed under the mutex, or a waiter between its check and its sleep could
        // miss the notification.
        std::lock_guard lock(gate_mutex);
        gate_open = true;
    }
    gate_changed.notify_all();
    for (auto& answer : held) EXPECT_EQ(answer.get(), resolve_null());
    EXPECT_EQ(call_text("wait_at_gate", "{}"), resolve_null()) << "taken again below the bound";
}

TEST(TaskPoolBounds, BlockingJobsBeyondTheBoundAreRefused) {
    TaskPools pools{1, 1};
    std::promise<void> started, release;
    // A shared future can be copied into the job, which a plain one cannot.
    auto released = release.get_future().share();
    // Occupies the only blocking thread, so the jobs posted after it have to wait in the queue.
    ASSERT_TRUE(pools.post_blocking([&started, released] {
        started.set_value();
        released.wait();
    }));
    // The job must have left the queue before the filling begins. Otherwise it could count as a
    // waiting one, and the last post of the loop would be refused.
    started.get_future().wait();
    for (std::size_t i = 0; i < kMaxWaitingBlockingJobs; ++i) ASSERT_TRUE(pools.post_blocking([] {})) << i;
    EXPECT_FALSE(pools.post_blocking([] {}));
    // Has to come before stop(), since the first job would otherwise hold its thread beyond the
    // time limit.
    release.set_value();
    EXPECT_TRUE(pools.stop(kAnswerTimeout));
    EXPECT_FALSE(pools.post_blocking([] {})) << "stopped pools take nothing";
}

TEST(TaskPoolSizes, FollowTheProcessorsWithinTheirBounds) {
    struct Case {
        unsigned processors;
        PoolSizes expected;
    };
    // Zero is what the standard library reports when the number of processors is unknown, and it
    // must still give the minimum sizes. Four processors give four workers and twice as many
    // blocking threads, while 64 run into both upper bounds.
    const Case cases[] = {
        {0, {kMinWorkerThreads, kMinBlockingThreads}},
        {1, {kMinWorkerThreads, kMinBlockingThreads}},
        {4, {4, 8}},
        {64, {kMaxWorkerThreads, kMaxBlockingThreads}},
    };
    for (const auto& c : cases) {
        const PoolSizes sizes = pool_sizes_for(c.processors);
        EXPECT_EQ(sizes.workers, c.expected.workers) << c.processors;
        EXPECT_EQ(sizes.blocking, c.expected.blocking) << c.processors;
    }
}

TEST(TaskPoolStart, AThreadThatCannotStartStopsThePoolFirst) {
    // The third thread is refused: the two started before it are stopped and joined.
    int started = 0;
    // Counts the attempts. Sizes of two and two ask for four threads: the first two really start,
    // and the third attempt gets the error.
    const ThreadSpawner third_refused = [&started](std::string_view,
                                                   std::function<void()> body) -> core::Result<std::thread> {
        if (++started == 3) return core::fail(ErrorCode::Internal, "Resource temporarily unavailable");
        return std::thread(std::move(body));
    };
    auto pools = TaskPools::start({2, 2}, third_refused);
    // Destroying a std::thread that was started but not joined ends the process, so getting this
    // far already shows that the first two were joined.
    ASSERT_FALSE(pools);
    // The caller sees one fixed message, and the spawner's own text moves into the detail.
    EXPECT_EQ(pools.error().message, kPoolThreadsUnavailable);
    EXPECT_EQ(pools.error().detail, "Resource temporarily unavailable");
}

TEST_F(Dispatch, TheMainLoopNeverWaitsForBlockingWork) {
    // The fixture has threads running, and a plain fork would carry over only the calling one. The
    // threadsafe style starts the test program afresh for the child, which then builds its own
    // threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The call runs in the child process alone. The text is matched against what the child writes
    // to standard error before it dies.
    EXPECT_DEATH(call_text("blocking_on_main", "{}"),
                 "thread rule broken: the main loop never waits for blocking work");
}

TEST_F(Dispatch, ChannelMessagesAndTheirEndPrecedeTheAnswer) {
    EXPECT_EQ(call_text("list_directory_stream", R"({"requestId":"r1","onBatch":"__CHANNEL__:7"})"),
              resolved(R"({"items":2})"));
    // The id 7 comes from the channel reference in the arguments. The index counts on from 0 and
    // the end takes the next one, 2. Keys are written in alphabetical order, so `n` comes first
    // although the handler names `requestId` first.
    const std::vector<std::string> expected = {
        R"(channel 7 #0 {"n":0,"requestId":"r1"})",
        R"(channel 7 #1 {"n":1,"requestId":"r1"})",
        "channel 7 #2 end",
        R"(answer {"items":2})",
    };
    EXPECT_EQ(host->lines, expected);
}

}  // namespace
}  // namespace tervane::desktop
