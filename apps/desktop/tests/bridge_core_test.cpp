/*
 * Drives a real Bridge over a real Dispatcher, task pools and main loop, with only the window
 * system and the page deliveries replaced by recording fakes. Requests enter through the fixture's
 * call(), which blocks until the answer callback fires, while events enter through emit_event;
 * results are read from the answers, the delivery log and the list of performed window operations.
 * Pages are identified by the PageTarget that page_loaded returns, and a test must use the newest
 * one for a label, because loading again makes the older one stale. The tests at the end need no
 * fixture and check the exact script, envelope and page message texts.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "bridge/bridge.hpp"
#include "bridge/host_calls.hpp"
#include "bridge/page_message.hpp"
#include "bridge/page_outbox.hpp"
#include "dispatch/command_adapter.hpp"
#include "dispatch/main_loop_thread.hpp"
#include "state/app_state.hpp"

namespace tervane::desktop {
namespace {

namespace json = core::json;

// Bounds each wait for an answer, so a lost answer becomes a test failure instead of a hang.
constexpr auto kAnswerTimeout = std::chrono::seconds(10);

// Answers with the label of the window the dispatcher attributes the call to, which lets a test
// compare it with the label of the page that made the call.
std::string calling_label(CommandContext&, const WindowRecord& window) { return window.label; }

// Sends only the two messages. The end entry at index 2 that the channel test expects is not sent
// by this body.
json::Value stream_two(CommandContext&, Channel batches) {
    batches.send(json::Value{{"n", 0}});
    batches.send(json::Value{{"n", 1}});
    return json::Value{{"items", 2}};
}

// The static local is built once and outlives every fixture, so the Dispatcher can be handed a
// reference to it. "onBatch" names the argument that carries the channel, as in
// {"onBatch":"__CHANNEL__:12"}.
const std::vector<CommandEntry>& test_table() {
    static const std::vector<CommandEntry> table = {
        {"who_calls", CommandKind::sync, adapt(calling_label)},
        {"stream_two", CommandKind::async, adapt(stream_two, "onBatch")},
    };
    return table;
}

// Every payload handed to a page, in delivery order.
struct RecordedDeliveries final : PageDelivery {
    // The defaulted equality lets a test compare a whole log with one EXPECT_EQ, covering target,
    // callback and exact payload text.
    struct Delivery {
        PageTarget target;
        std::uint32_t callback;
        std::string payload;
        bool operator==(const Delivery&) const = default;
    };
    // Guards log, so a delivery made on another thread cannot race with the test taking the
    // entries.
    std::mutex mutex;
    std::vector<Delivery> log;

    void deliver(const PageTarget& target, std::uint32_t callback_id, std::string payload_json) override {
        std::lock_guard lock(mutex);
        log.push_back({target, callback_id, std::move(payload_json)});
    }
    // Empties the log as it returns it, so each call yields only what arrived since the previous
    // one.
    std::vector<Delivery> taken() {
        std::lock_guard lock(mutex);
        return std::exchange(log, {});
    }
};

// Keeps a line for each successful operation with the label it was given, so a test sees both
// which operation ran and on which window.
struct FakeWindows final : WindowOperations {
    std::vector<std::string> performed;  // "<operation> <label>[ <value>]"
    // One flag for all labels: set_fullscreen on one window shows up in is_fullscreen for another.
    bool fullscreen = false;
    bool fail_minimize = false;

    core::Result<bool> is_fullscreen(std::string_view label) override {
        // The query has to return a bool, so the result of note, which is success in every case,
        // is dropped explicitly.
        static_cast<void>(note("is_fullscreen", label));
        return fullscreen;
    }
    core::Result<void> set_fullscreen(std::string_view label, bool value) override {
        fullscreen = value;
        return note("set_fullscreen", label, value ? "true" : "false");
    }
    core::Result<bool> is_maximized(std::string_view label) override {
        static_cast<void>(note("is_maximized", label));
        return false;
    }
    core::Result<void> minimize(std::string_view label) override {
        // Fails before note is reached, so a refused minimize leaves no line in performed.
        if (fail_minimize) return core::fail(core::ErrorCode::Internal, "No such window.");
        return note("minimize", label);
    }
    core::Result<void> toggle_maximize(std::string_view label) override { return note("toggle_maximize", label); }
    core::Result<void> start_dragging(std::string_view label) override { return note("start_dragging", label); }
    core::Result<void> set_title(std::string_view label, std::string_view title) override {
        return note("set_title", label, title);
    }
    core::Result<void> close(std::string_view label) override { return note("close", label); }
    core::Result<void> destroy(std::string_view label) override { return note("destroy", label); }

    // Records the operation and succeeds.
    core::Result<void> note(std::string_view operation, std::string_view label, std::string_view value = {}) {
        std::string line = std::string(operation) + " " + std::string(label);
        // An empty value adds no trailing space: closing main gives "close main", while a title
        // gives "set_title win-1-1 Downloads".
        if (!value.empty()) line += " " + std::string(value);
        performed.push_back(line);
        return {};
    }
};

// Wires the bridge to the fakes and opens two pages, main and win-1-1, before each test body runs.
class BridgeCore : public ::testing::Test {
protected:
    // Stops the pools while all members still exist. Members are destroyed in reverse order, so
    // the bridge and the recorder go before the pools, and a task still running then could reach
    // destroyed objects.
    ~BridgeCore() override { pools.stop(std::chrono::seconds(10)); }

    // Turns the callback interface into a blocking one. args_text must be valid JSON, since the
    // parsed value is taken without a check.
    Answer call(const PageTarget& caller, std::string command, std::string_view args_text = "{}") {
        // Shared with the callback, which may still run after a timeout has ended this function; a
        // promise on the stack would be gone by then.
        auto promise = std::make_shared<std::promise<Answer>>();
        auto future = promise->get_future();
        bridge.call(caller, std::move(command), CallArguments{json::parse(args_text).value()},
                    [promise](Answer answer) { promise->set_value(std::move(answer)); });
        // Calling get() without this check would block for ever on a missing answer. ADD_FAILURE
        // is used because FAIL() returns without a value and so cannot be used in a function that
        // returns an Answer.
        if (future.wait_for(kAnswerTimeout) != std::future_status::ready) {
            ADD_FAILURE() << "no answer";
            return {};
        }
        return future.get();
    }
    // Registers a listener and returns its id. target_json is raw JSON, so a label needs its own
    // quotes: "main" with quotes addresses a window, a bare null sets no window. The handler is
    // the callback number that deliveries to this listener carry.
    std::uint32_t listen(const PageTarget& page, std::string_view event, std::string_view target_json,
                         std::uint32_t handler) {
        const auto answer = call(page, "plugin:event|listen",
                                 R"({"event":")" + std::string(event) + R"(","target":)" + std::string(target_json) +
                                     R"(,"handler":)" + std::to_string(handler) + "}");
        // Prints the answer text first, because stoul below throws on a rejection, whose JSON is
        // not a number.
        EXPECT_EQ(answer.kind, Answer::Kind::resolve) << answer.json;
        return static_cast<std::uint32_t>(std::stoul(answer.json));
    }

    // Declaration order is construction order here: the dispatcher takes the four members above
    // it, the bridge takes the dispatcher and the fakes, and the two pages need the bridge. Moving
    // one up would use a member before it is constructed.
    AppState state;
    EventHub events;
    TaskPools pools{2, 2};
    MainLoopThread main_loop;
    Dispatcher dispatcher{test_table(), state, events, pools, main_loop};
    RecordedDeliveries deliveries;
    FakeWindows windows;
    Bridge bridge{dispatcher, events, windows, deliveries};
    PageTarget main = bridge.pages().page_loaded("main");
    PageTarget second = bridge.pages().page_loaded("win-1-1");
};

// Combines listeners with no target, with the window's own label and with a foreign label, then
// sends one event to everyone and one to a single window.
TEST_F(BridgeCore, EventsReachTheListenersOfTheWindowsTheyAddress) {
    const auto any_main = listen(main, "operation-updated", "null", 7);
    const auto own_main = listen(main, "operation-updated", R"("main")", 8);
    listen(main, "operation-updated", R"("win-1-1")", 9);  // another window's label: never in main
    const auto any_second = listen(second, "operation-updated", "null", 7);
    listen(second, "index-updated", "null", 3);

    emit_event(events, "operation-updated", std::nullopt, json::Value{{"id", "a"}});
    // Only win-1-1 is addressed, so main's handler 7 stays silent although it listens without a
    // target.
    emit_event(events, "operation-updated", std::string("win-1-1"), json::Value{{"id", "b"}});

    // Deliveries are compared as text, so this also fixes the key order: event, id, payload. The
    // id is that of the listener, which differs between listeners of the same event.
    const auto payload = [](std::uint32_t id, std::string_view job) {
        return R"({"event":"operation-updated","id":)" + std::to_string(id) + R"(,"payload":{"id":")" +
               std::string(job) + R"("}})";
    };
    const std::vector<RecordedDeliveries::Delivery> expected = {
        {main, 7, payload(any_main, "a")},
        {main, 8, payload(own_main, "a")},
        {second, 7, payload(any_second, "a")},
        {second, 7, payload(any_second, "b")},
    };
    auto got = deliveries.taken();
    // Windows are visited in no fixed order; within a window, listeners in the order they came.
    std::stable_sort(got.begin(), got.end(),
                     [](const auto& a, const auto& b) { return a.target.page < b.target.page; });
    EXPECT_EQ(got, expected);
}

TEST_F(BridgeCore, UnlistenReachesOnlyTheCallingPagesListeners) {
    const auto in_main = listen(main, "cli-open", "null", 1);
    const auto in_second = listen(second, "cli-open", "null", 1);
    const std::string unlisten_second = R"({"event":"cli-open","eventId":)" + std::to_string(in_second) + "}";
    // Main names a listener owned by the other page. The call resolves with null just like a real
    // removal, but the listener stays, as the single delivery below shows.
    EXPECT_EQ(call(main, "plugin:event|unlisten", unlisten_second), resolve_null());
    EXPECT_EQ(call(main, "plugin:event|unlisten", R"({"event":"cli-open","eventId":)" + std::to_string(in_main) + "}"),
              resolve_null());

    emit_event(events, "cli-open", std::nullopt, json::Value{});
    const auto got = deliveries.taken();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].target, second);
}

TEST_F(BridgeCore, AReloadedPageStartsWithoutListenersAndLosesTheOldPagesMessages) {
    listen(main, "cli-open", "null", 1);
    // Same label, new page: from here on the fixture's main is a stale target.
    const PageTarget reloaded = bridge.pages().page_loaded("main");
    EXPECT_NE(reloaded, main);
    emit_event(events, "cli-open", std::nullopt, json::Value{});
    // Sent straight to the stale target, bypassing the events, so the empty log proves both that
    // the listener went and that messages for the old page are dropped.
    bridge.pages().deliver(main, 1, "{}");
    EXPECT_TRUE(deliveries.taken().empty());
    // A late request from the old page is refused too, so it cannot register a listener under the
    // new one.
    EXPECT_EQ(call(main, "plugin:event|listen", R"({"event":"cli-open","handler":1})"),
              reject_with_text("the calling page is no longer shown"));

    bridge.pages().window_gone("win-1-1");
    EXPECT_FALSE(bridge.pages().current_page("win-1-1"));
}

// Every row is called from win-1-1 and no row passes a label, so the label in performed shows that
// the window comes from the caller. An empty performed means that the request must be refused
// before it reaches the window operations.
TEST_F(BridgeCore, WindowCallsActOnTheCallingWindow) {
    struct Case {
        std::string command;
        std::string args;
        Answer answer;
        std::string performed;
    };
    // Row order matters: is_fullscreen expects true because the set_fullscreen row before it set
    // the fake's flag.
    const Case cases[] = {
        {"plugin:window|minimize", "{}", resolve_null(), "minimize win-1-1"},
        {"plugin:window|toggle_maximize", "null", resolve_null(), "toggle_maximize win-1-1"},
        {"plugin:window|is_maximized", "{}", resolve_json("false"), "is_maximized win-1-1"},
        {"plugin:window|start_dragging", "{}", resolve_null(), "start_dragging win-1-1"},
        {"plugin:window|set_title", R"({"title":"Downloads"})", resolve_null(), "set_title win-1-1 Downloads"},
        {"plugin:window|set_fullscreen", R"({"value":true})", resolve_null(), "set_fullscreen win-1-1 true"},
        {"plugin:window|is_fullscreen", "{}", resolve_json("true"), "is_fullscreen win-1-1"},
        {"plugin:window|close", "{}", resolve_null(), "close win-1-1"},
        {"plugin:window|destroy", "{}", resolve_null(), "destroy win-1-1"},
        {"plugin:window|set_fullscreen", R"({"value":"yes"})",
         reject_with_text(
             R"(invalid args for command plugin:window|set_fullscreen: invalid type: string "yes", expected a boolean)"),
         ""},
        {"plugin:window|set_title", "{}",
         reject_with_text("invalid args for command plugin:window|set_title: missing field `title`"), ""},
        {"plugin:window|set_size", "{}", reject_with_text("Command plugin:window|set_size not found"), ""},
        {"plugin:tray|new", "{}", reject_with_text("Command plugin:tray|new not found"), ""},
    };
    for (const auto& c : cases) {
        // Cleared for each row, so a line left by an earlier row cannot satisfy or spoil this
        // comparison.
        windows.performed.clear();
        EXPECT_EQ(call(second, c.command, c.args), c.answer) << c.command;
        EXPECT_EQ(windows.performed,
                  c.performed.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.performed})
            << c.command;
    }
    // An error from the window operation must come back as a rejection. Only its message is looked
    // for, not the full shape of the answer.
    windows.fail_minimize = true;
    const auto failed = call(main, "plugin:window|minimize");
    EXPECT_EQ(failed.kind, Answer::Kind::reject);
    EXPECT_NE(failed.json.find("No such window."), std::string::npos) << failed.json;
}

TEST_F(BridgeCore, OnlyApplicationWindowsMayMakeHostCallsButAnyWindowRunsCommands) {
    // A loaded page with a current target, so the refusals below come from its label and not from
    // staleness.
    const PageTarget tool = bridge.pages().page_loaded("tool");
    EXPECT_EQ(call(tool, "plugin:window|minimize"),
              reject_with_text("plugin:window|minimize not allowed for window tool"));
    EXPECT_EQ(call(tool, "plugin:event|listen", R"({"event":"x","handler":1})"),
              reject_with_text("plugin:event|listen not allowed for window tool"));
    // The refused minimize never got as far as the window operations.
    EXPECT_TRUE(windows.performed.empty());
    EXPECT_EQ(call(tool, "who_calls"), resolve_json(R"("tool")"));
    EXPECT_EQ(call(second, "who_calls"), resolve_json(R"("win-1-1")"));
    EXPECT_EQ(call(main, "no_such_command"), reject_with_text("Command no_such_command not found"));
}

// The number after "__CHANNEL__:" becomes the callback of each delivery, here 12. The log is taken
// as soon as the answer is in, without a further wait, so all three entries, the end entry
// included, have to be delivered before the answer.
TEST_F(BridgeCore, ChannelMessagesReachTheCallingPageInOrderBeforeTheAnswer) {
    EXPECT_EQ(call(second, "stream_two", R"({"onBatch":"__CHANNEL__:12"})"), resolve_json(R"({"items":2})"));
    const std::vector<RecordedDeliveries::Delivery> expected = {
        {second, 12, R"({"index":0,"message":{"n":0}})"},
        {second, 12, R"({"index":1,"message":{"n":1}})"},
        {second, 12, R"({"index":2,"end":true})"},
    };
    EXPECT_EQ(deliveries.taken(), expected);
}

TEST_F(BridgeCore, AWindowWithACloseListenerIsAskedInsteadOfClosed) {
    // False means that no listener was asked, and then nothing is delivered either.
    EXPECT_FALSE(bridge.request_close("main"));
    EXPECT_TRUE(deliveries.taken().empty());

    const auto id = listen(main, kCloseRequestedEvent, "null", 4);
    EXPECT_TRUE(bridge.request_close("main"));
    // Main's listener does not count for another window, and asking about win-1-1 adds no delivery
    // to the log checked below.
    EXPECT_FALSE(bridge.request_close("win-1-1"));
    const std::vector<RecordedDeliveries::Delivery> expected = {
        {main, 4, R"({"event":"tervane://close-requested","id":)" + std::to_string(id) + R"(,"payload":null})"}};
    EXPECT_EQ(deliveries.taken(), expected);
}

TEST(BridgeTexts, ScriptsEnvelopesAndPageMessages) {
    const std::string delivery = delivery_entry(3, R"({"index":0,"message":"a"})");
    const std::string answer = answer_entry(9, reject_with_text("no"));
    // Each inner list holds the pieces of one entry. Pieces are joined with nothing between them
    // and entries with a comma, so the answer cut after five characters comes out whole.
    EXPECT_EQ(page_batch_script({{delivery}, {answer.substr(0, 5), answer.substr(5)}}),
              R"(window.__TERVANE_HOST_RECEIVE__?.(JSON.parse('[{"callback":3,"payload":{"index":0,"message":"a"}},)"
              R"({"reply":9,"answer":{"ok":false,"value":"no"}}]'));)");
    // Inside the literal, backslashes and single quotes are escaped; the JSON text is otherwise kept.
    EXPECT_EQ(
        page_batch_script({{delivery_entry(1, R"({"name":"it's \"x\""})")}}),
        R"(window.__TERVANE_HOST_RECEIVE__?.(JSON.parse('[{"callback":1,"payload":{"name":"it\'s \\"x\\""}}]'));)");
    // A resolved value is embedded as JSON, while a rejection text becomes a JSON string; the ok
    // flag tells the page which one it got.
    EXPECT_EQ(answer_envelope(resolve_json(R"({"a":1})")), R"({"ok":true,"value":{"a":1}})");
    EXPECT_EQ(answer_envelope(reject_with_text("Command x not found")),
              R"({"ok":false,"value":"Command x not found"})");

    const auto message = read_page_message(R"({"command":"get_settings","args":{"a":[1]}})");
    ASSERT_TRUE(message);
    EXPECT_EQ(message->command, "get_settings");
    EXPECT_EQ(message->args, json::parse(R"({"a":[1]})").value());
    // Missing args read as null, whereas a missing command is an error.
    EXPECT_TRUE(read_page_message(R"({"command":"get_settings"})")->args.is_null());
    EXPECT_EQ(read_page_message(R"({"args":{}})").error(), "invalid page message: missing field `command`");
    EXPECT_FALSE(read_page_message("not json"));
}

// Two levels of result are checked: the outer one says whether there is a usable id to answer to,
// the inner one whether the message itself could be read.
TEST(BridgeTexts, NumberedPageMessages) {
    struct Case {
        std::string_view text;
        std::optional<std::uint64_t> id;  // absent: the call cannot be answered
        std::string_view command;         // empty: answered with the reading error
    };
    // The largest accepted id is 9007199254740991, which is 2^53 - 1, the last integer JavaScript
    // holds exactly with its neighbours. One more is refused, as are negative and fractional ids.
    const Case cases[] = {
        {R"({"id":7,"command":"get_settings","args":{}})", 7, "get_settings"},
        {R"({"id":9007199254740991,"command":"x"})", 9007199254740991, "x"},
        {R"({"id":3,"args":{}})", 3, ""},
        {R"({"id":4,"command":12})", 4, ""},
        {R"({"command":"get_settings"})", std::nullopt, ""},
        {R"({"id":-1,"command":"x"})", std::nullopt, ""},
        {R"({"id":1.5,"command":"x"})", std::nullopt, ""},
        {R"({"id":9007199254740992,"command":"x"})", std::nullopt, ""},
        {R"([1,"x"])", std::nullopt, ""},
        {"not json", std::nullopt, ""},
    };
    for (const auto& c : cases) {
        const auto read = read_numbered_page_message(c.text);
        ASSERT_EQ(read.has_value(), c.id.has_value()) << c.text;
        // Without an id there is nothing further to look at, and read must not be dereferenced.
        if (!read) continue;
        EXPECT_EQ(read->id, *c.id) << c.text;
        // The id is usable but the message is not, so the error text is there to be sent back
        // under that id.
        if (c.command.empty()) {
            ASSERT_FALSE(read->message) << c.text;
            EXPECT_TRUE(read->message.error().starts_with("invalid page message: ")) << read->message.error();
        } else {
            ASSERT_TRUE(read->message) << c.text;
            EXPECT_EQ(read->message->command, c.command);
        }
    }
}

}  // namespace
}  // namespace tervane::desktop
