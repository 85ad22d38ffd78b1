#include <atomic>
#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>
#include <stdexcept>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "dispatch/app_state.hpp"
#include "dispatch/command_adapter.hpp"
#include "dispatch/dispatcher.hpp"
#include "tervane/core/location.hpp"

namespace tervane::desktop {
namespace {

namespace json = core::json;
using core::ErrorCode;
using core::LocationRef;
using core::Result;

constexpr auto kAnswerTimeout = std::chrono::seconds(10);

std::atomic<int> handler_runs{0};

std::string keep_label(CommandContext&, std::string label) {
    ++handler_runs;
    return label;
}

void sync_theme(CommandContext&, const WindowRecord&, bool, bool) { ++handler_runs; }

std::optional<LocationRef> new_window(CommandContext&, std::optional<LocationRef> location) {
    ++handler_runs;
    return location;
}

json::Value stream(CommandContext&, std::string request_id, Channel batches) {
    ++handler_runs;
    batches.send(json::Value{{"requestId", request_id}, {"n", 0}});
    batches.send(json::Value{{"requestId", request_id}, {"n", 1}});
    return json::Value{{"items", 2}};
}

// The commands whose task failures keep the runtime's text, with the labels their messages name.
constexpr std::pair<std::string_view, std::string_view> kDetailedTaskFailures[] = {
    {"open_system_file_manager", "System file manager"},
    {"get_cloud_actions", "Cloud actions"},
    {"get_cloud_file_status", "Cloud file status"},
    {"add_custom_cloud_root", "Cloud folder"},
    {"remove_custom_cloud_root", "Cloud folder"},
    {"hide_cloud_root", "Cloud root preference"},
    {"get_cloud_roots", "Cloud roots"},
    {"connect_network", "Network connection"},
    {"disconnect_network", "Disconnect network"},
    {"mount_disk_image", "Mount image"},
    {"run_drive_tool", "Drive tool"},
    {"eject_drive", "Eject"},
    {"unmount_drive", "Unmount"},
    {"mount_drive", "Mount"},
    {"get_drive_info", "Drive info"},
    {"get_computer_overview", "Computer overview"},
};

// The label a handler passes gives way to the fixed one of the commands above.
Result<int> vanishing_device(CommandContext& ctx) {
    return ctx.run_blocking("Device", []() -> int { throw std::runtime_error("device vanished"); });
}

Result<void> list_trash(CommandContext& ctx) {
    return ctx.run_blocking("Trash listing", [] { throw std::runtime_error("bin unreadable"); });
}

Result<int> blocking_sum(CommandContext& ctx, int a, int b) {
    return ctx.run_blocking("Sum", [&] { return a + b; });
}

Result<int> blocking_failure(CommandContext& ctx) {
    return ctx.run_blocking("Lookup", []() -> Result<int> { return core::fail(ErrorCode::NotFound, "Not there."); });
}

Result<void> failing(CommandContext&) {
    return core::fail(core::with_location(
        core::with_code(core::new_tervane_error(ErrorCode::NotFound, "Gone."), "no such file"), "/data/a"));
}

void throwing(CommandContext&) { throw std::logic_error("boom"); }

std::thread::id caller_thread;
bool on_caller_thread(CommandContext&) { return std::this_thread::get_id() == caller_thread; }

// Two calls of this command meet only if they run at the same time.
std::mutex rendezvous_mutex;
std::condition_variable rendezvous_arrived;
int rendezvous_count = 0;
bool rendezvous(CommandContext&) {
    std::unique_lock lock(rendezvous_mutex);
    ++rendezvous_count;
    rendezvous_arrived.notify_all();
    return rendezvous_arrived.wait_for(lock, std::chrono::seconds(5), [] { return rendezvous_count >= 2; });
}

std::vector<CommandEntry> make_test_table() {
    std::vector<CommandEntry> table = {
        {"merge_all_windows", CommandKind::sync, adapt(keep_label, arg<std::string>("keepLabel"))},
        {"sync_window_theme", CommandKind::sync,
         adapt(sync_theme, calling_window, arg<bool>("dark"), arg<bool>("highContrast"))},
        {"create_tervane_window", CommandKind::async,
         adapt(new_window, arg<std::optional<LocationRef>>("location"))},
        {"list_directory_stream", CommandKind::async,
         adapt(stream, arg<std::string>("requestId"), channel_arg("onBatch"))},
        {"list_trash", CommandKind::async, adapt(list_trash)},
        {"blocking_sum", CommandKind::async, adapt(blocking_sum, arg<int>("a"), arg<int>("b"))},
        {"blocking_failure", CommandKind::async, adapt(blocking_failure)},
        {"failing", CommandKind::sync, adapt(failing)},
        {"throwing", CommandKind::sync, adapt(throwing)},
        {"sync_thread", CommandKind::sync, adapt(on_caller_thread)},
        {"async_thread", CommandKind::async, adapt(on_caller_thread)},
        {"rendezvous", CommandKind::async, adapt(rendezvous)},
    };
    for (const auto& [command, label] : kDetailedTaskFailures)
        table.push_back({std::string(command), CommandKind::async, adapt(vanishing_device)});
    return table;
}

const std::vector<CommandEntry>& test_table() {
    static const std::vector<CommandEntry> table = make_test_table();
    return table;
}

// Channel messages and answers in the order they reach the host.
struct HostLog final : ChannelSink {
    std::mutex mutex;
    std::vector<std::string> lines;

    void deliver(const ChannelMessage& m) override {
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
    ~Dispatch() override { pools.shutdown(); }

    // Dispatches one call and waits for its answer; `answered_inline` tells whether the
    // answer came before dispatch() returned.
    Answer call(std::string name, CallArguments arguments,
                std::optional<WindowRecord> window = WindowRecord{"main"}, bool* answered_inline = nullptr) {
        auto promise = std::make_shared<std::promise<Answer>>();
        auto future = promise->get_future();
        dispatcher.dispatch(CommandCall{std::move(name), std::move(arguments), std::move(window), host,
                                        [promise, host = host](Answer answer) {
                                            host->add("answer " + answer.json);
                                            promise->set_value(std::move(answer));
                                        }});
        if (answered_inline)
            *answered_inline = future.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
        if (future.wait_for(kAnswerTimeout) != std::future_status::ready) {
            ADD_FAILURE() << "no answer";
            return {};
        }
        return future.get();
    }
    Answer call_text(std::string name, std::string_view arguments_text) {
        return call(std::move(name), CallArguments{json::parse(arguments_text).value()});
    }

    AppState state;
    EventHub events;
    TaskPools pools{2, 2};
    Dispatcher dispatcher{test_table(), state, events, pools};
    std::shared_ptr<HostLog> host = std::make_shared<HostLog>();
};

Answer rejected(std::string_view text) { return reject_with_text(text); }
Answer resolved(std::string json_text) { return resolve_json(std::move(json_text)); }

TEST_F(Dispatch, NamesMatchExactlyAndUnknownNamesRunNothing) {
    const std::string_view unknown[] = {"Merge_all_windows", "MERGE_ALL_WINDOWS", " merge_all_windows",
                                        "merge_all_windows ", "merge-all-windows", "mergeAllWindows",
                                        "merge_all", "", "plugin:window|close"};
    const int runs = handler_runs;
    for (const auto name : unknown) {
        EXPECT_EQ(call_text(std::string(name), R"({"keepLabel":"main"})"),
                  rejected("Command " + std::string(name) + " not found"))
            << name;
    }
    EXPECT_EQ(handler_runs, runs);
    EXPECT_EQ(call_text("merge_all_windows", R"({"keepLabel":"main"})"), resolved(R"("main")"));
}

TEST_F(Dispatch, ArgumentDecodingRejectsBeforeTheHandlerRuns) {
    struct Case {
        std::string command;
        std::string arguments;  // JSON text; "bytes" for a raw payload
        bool has_window;
        Answer expected;
    };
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
        CallArguments arguments = c.arguments == "bytes" ? CallArguments{BytesPayload{{1, 2, 3}}}
                                                         : CallArguments{json::parse(c.arguments).value()};
        const auto window = c.has_window ? std::optional<WindowRecord>(WindowRecord{"main"}) : std::nullopt;
        EXPECT_EQ(call(c.command, std::move(arguments), window), c.expected) << c.command << " " << c.arguments;
    }
    EXPECT_EQ(handler_runs, runs);
}

TEST_F(Dispatch, OptionalArgumentsExtraKeysAndNullResults) {
    struct Case {
        std::string command, arguments;
        Answer expected;
    };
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
    for (const auto& c : cases) EXPECT_EQ(call_text(c.command, c.arguments), c.expected) << c.command << " " << c.arguments;
}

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
    const auto eject = call_text("eject_drive", "{}");
    ASSERT_EQ(eject.kind, Answer::Kind::reject);
    const auto error = json::parse(eject.json).value();
    EXPECT_EQ(error["code"], "INTERNAL");
    EXPECT_EQ(error["message"], "Eject task failed.");
    ASSERT_TRUE(error.contains("detail"));
    EXPECT_NE(error["detail"].get<std::string>().find("device vanished"), std::string::npos);

    EXPECT_EQ(call_text("list_trash", "{}"),
              (Answer{Answer::Kind::reject, R"({"code":"INTERNAL","message":"Trash listing task failed.",)"
                                            R"("retryable":false})"}));
    EXPECT_EQ(call_text("blocking_sum", R"({"a":40,"b":2})"), resolved("42"));
}

TEST_F(Dispatch, TaskFailuresKeepTheRuntimesTextUnderEachCommandsOwnLabel) {
    for (const auto& [command, label] : kDetailedTaskFailures) {
        const auto answer = call_text(std::string(command), "{}");
        ASSERT_EQ(answer.kind, Answer::Kind::reject) << command;
        const auto error = json::parse(answer.json).value();
        EXPECT_EQ(error["code"], "INTERNAL") << command;
        EXPECT_EQ(error["message"], std::string(label) + " task failed.") << command;
        EXPECT_EQ(error["retryable"], false) << command;
        EXPECT_FALSE(error.contains("location")) << command;
        ASSERT_TRUE(error.contains("detail")) << command;
        EXPECT_NE(error["detail"].get<std::string>().find("device vanished"), std::string::npos) << command;
    }
}

TEST_F(Dispatch, SynchronousCommandsAnswerInlineAsynchronousOnesOnTheWorkerPool) {
    caller_thread = std::this_thread::get_id();
    bool inline_answer = false;
    EXPECT_EQ(call("sync_thread", CallArguments{nullptr}, WindowRecord{"main"}, &inline_answer), resolved("true"));
    EXPECT_TRUE(inline_answer);
    EXPECT_EQ(call_text("async_thread", "null"), resolved("false"));

    // Two calls of one asynchronous command run at the same time.
    std::vector<std::future<Answer>> answers;
    for (int i = 0; i < 2; ++i)
        answers.push_back(std::async(std::launch::async, [this] { return call_text("rendezvous", "{}"); }));
    for (auto& answer : answers) EXPECT_EQ(answer.get(), resolved("true"));
}

TEST_F(Dispatch, ChannelMessagesAndTheirEndPrecedeTheAnswer) {
    EXPECT_EQ(call_text("list_directory_stream", R"({"requestId":"r1","onBatch":"__CHANNEL__:7"})"),
              resolved(R"({"items":2})"));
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
