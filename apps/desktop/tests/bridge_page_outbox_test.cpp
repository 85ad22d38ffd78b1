/*
 * Exercises PageOutbox, which queues messages, events and answers for each page and turns them
 * into batched scripts when the host drains it. Control runs in a cycle: a send wakes the host,
 * drain hands over a script, and the page gets its next batch only after evaluated reports that
 * the script has run. FakePage plays that cycle for most tests, while others drive an outbox
 * directly to control timing, threads or script size. Checks are made on the entries parsed back
 * out of the scripts, so they cover order, batching and the wrapper text together.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "bridge/page_outbox.hpp"
#include "dispatch/channel.hpp"
#include "tervane/core/json.hpp"

namespace tervane::desktop {
namespace {

namespace json = core::json;
using namespace std::chrono_literals;

// The number tells one load of a window from the next. FakePage starts out showing exactly these
// two pages, so {"main", 0} counts as stale.
const PageTarget kMain{"main", 1};
const PageTarget kOther{"win-1-1", 2};

// A clock whose every reading is one millisecond after the last, so a drain runs out of time.
class SteppingClock final : public core::Clock {
public:
    std::int64_t now_epoch_ms() const override { return 0; }
    std::chrono::steady_clock::time_point monotonic_now() const override {
        // Incremented before use, so the first reading is 1 ms and no two readings are equal, even
        // across threads.
        return std::chrono::steady_clock::time_point(std::chrono::milliseconds(++readings_));
    }
    std::int32_t utc_offset_seconds(std::int64_t) const override { return 0; }

private:
    // Mutable because monotonic_now is const but still has to advance the count.
    mutable std::atomic<std::int64_t> readings_{0};
};

// Plays the host: runs drains when woken, and keeps each page's scripts (as the entries they
// carry) until the test lets them finish.
class FakePage {
public:
    // The default clock moves only when a test advances it, so elapsed time does not cut a drain
    // short; the budget test passes a SteppingClock instead.
    explicit FakePage(std::shared_ptr<const core::Clock> clock = std::make_shared<core::ManualClock>())
        : outbox([this] { ++wakes; }, std::move(clock)) {}

    // Drains until nothing can go without a script finishing.
    void drain() {
        // A true result means that another drain is needed, so this repeats until the outbox
        // reports false. The first callback says whether a target is still shown, the second takes
        // the script.
        while (outbox.drain(
            [this](const PageTarget& page) {
                // Label and page number must both match: {"main", 0} fails against page 1, and a
                // label with no entry fails outright.
                const auto found = current.find(page.label);
                return found != current.end() && found->second == page.page;
            },
            [this](const PageTarget& page, const std::string& script) {
                // Refusing the script leaves nothing in flight, so finish_scripts will not report
                // this page as evaluated.
                if (closed.contains(page.label)) return false;
                in_flight.push_back(page);
                scripts.push_back({page, entries_of(script)});
                return true;
            })) {
            ++extra_drains;
        }
    }
    void finish_scripts() {
        // The list is emptied before the loop, so each script handed over is reported as run just
        // once.
        for (const auto& page : std::exchange(in_flight, {})) outbox.evaluated(page);
    }
    // Every entry that reached `label`, in order.
    std::vector<json::Value> arrived(std::string_view label) const {
        std::vector<json::Value> all;
        for (const auto& script : scripts)
            if (script.page.label == label)
                for (const auto& entry : script.entries) all.push_back(entry);
        return all;
    }
    // Counts scripts and not entries, which is how a test tells one batch of many messages from
    // many small ones.
    std::size_t scripts_for(std::string_view label) const {
        return std::count_if(scripts.begin(), scripts.end(), [label](const auto& s) { return s.page.label == label; });
    }

    // Checks the wrapper, undoes the escaping and parses the array, so callers compare JSON values
    // instead of script text. Static, so tests with an outbox of their own can use it as well.
    static std::vector<json::Value> entries_of(std::string_view script) {
        const std::string_view prefix = "window.__TERVANE_HOST_RECEIVE__?.(JSON.parse('";
        const std::string_view suffix = "'));";
        EXPECT_TRUE(script.starts_with(prefix) && script.ends_with(suffix)) << script.substr(0, 80);
        // The literal's escapes undone: a backslash keeps the character after it.
        std::string text;
        // Stops where the suffix begins. Written as an addition, the bound cannot wrap around, so
        // a script shorter than the wrapper gives an empty text and a failed parse, not a read
        // past its end.
        for (std::size_t i = prefix.size(); i + suffix.size() < script.size(); ++i) {
            if (script[i] == '\\') ++i;
            text += script[i];
        }
        auto list = json::parse(text);
        EXPECT_TRUE(list && list->is_array());
        // After a failed parse the expectation above has already recorded the problem; an empty
        // list lets the test carry on to its own comparison.
        return list ? std::vector<json::Value>(list->begin(), list->end()) : std::vector<json::Value>{};
    }

    struct Script {
        PageTarget page;
        std::vector<json::Value> entries;
    };
    // A plain int is enough because the tests using FakePage send from a single thread; the
    // threaded test supplies its own wake callback.
    int wakes = 0;
    int extra_drains = 0;
    // The page each window shows now.
    std::map<std::string, std::uint64_t, std::less<>> current = {{kMain.label, kMain.page},
                                                                 {kOther.label, kOther.page}};
    std::set<std::string, std::less<>> closed;  // pages whose view has gone
    std::vector<PageTarget> in_flight;
    std::vector<Script> scripts;
    // Declared last because its wake callback writes to wakes, which therefore exists before the
    // outbox and outlives it. The callback holds this, so a FakePage must stay where it was built.
    PageOutbox outbox;
};

// The message body is the index itself, so channel_entry can rebuild the expected entry from the
// two numbers alone.
void send_channel(PageOutbox& outbox, const PageTarget& page, std::uint32_t channel, std::uint32_t index) {
    outbox.deliver(page, channel, channel_payload({channel, index, std::to_string(index)}));
}

json::Value channel_entry(std::uint32_t channel, std::uint32_t index) {
    return {{"callback", channel}, {"payload", {{"index", index}, {"message", index}}}};
}

// Message 0 leaves in the first script. The other 9,999 and the answer pile up while that script
// is in flight and leave together in the second.
TEST(PageOutbox, TenThousandChannelMessagesReachThePageInOrderInTwoScripts) {
    FakePage page;
    constexpr std::uint32_t kMessages = 10000;
    send_channel(page.outbox, kMain, 5, 0);
    page.drain();  // the first message goes at once
    for (std::uint32_t i = 1; i < kMessages; ++i) send_channel(page.outbox, kMain, 5, i);
    page.outbox.answer(kMain, 1, resolve_json(R"({"items":10000})"));
    page.drain();  // nothing: the first script has not run yet
    // Reporting the script as run while messages wait causes the second wake. The sends made in
    // between caused none.
    page.finish_scripts();
    page.drain();
    page.finish_scripts();

    std::vector<json::Value> expected;
    expected.reserve(kMessages);
    for (std::uint32_t i = 0; i < kMessages; ++i) expected.push_back(channel_entry(5, i));
    expected.push_back({{"reply", 1}, {"answer", {{"ok", true}, {"value", {{"items", 10000}}}}}});
    EXPECT_EQ(page.arrived("main"), expected);
    EXPECT_EQ(page.scripts.size(), 2u);
    EXPECT_EQ(page.wakes, 2) << "once for the first message, once when its script had run";
}

// payload must be valid JSON, since the parse result is dereferenced without a check.
json::Value event_entry(std::uint32_t handler, std::uint32_t listener, const std::string& payload) {
    return {{"callback", handler},
            {"payload", {{"event", "operation-updated"}, {"id", listener}, {"payload", *json::parse(payload)}}}};
}

// Sends 53 snapshots, of which three arrive: a at 0, b at 1 and a at 51. The others were replaced
// while they waited behind the first script.
TEST(PageOutbox, SnapshotsOfOneJobWaitingForAPageCoalesceToTheNewestAndShareTheirBytes) {
    FakePage page;
    const auto snapshot = [](const std::string& job, int done) {
        auto payload = std::make_shared<const std::string>(R"({"id":")" + job + R"(","done":)" + std::to_string(done) +
                                                           "}");
        return std::pair{payload, job};
    };
    const auto send = [&](const PageTarget& target, const std::string& job, int done) {
        const auto [payload, key] = snapshot(job, done);
        // The key is a view of a local that dies when send returns, so the outbox cannot rely on
        // that view afterwards.
        page.outbox.deliver_event(target, 7, 2, PageEvent{"operation-updated", payload, std::string_view(key)});
        return payload;
    };
    send(kMain, "a", 0);
    page.drain();  // in flight: what follows waits
    for (int done = 1; done <= 50; ++done) send(kMain, "a", done);
    send(kMain, "b", 1);
    page.outbox.answer(kMain, 4, resolve_json("1"));
    // Replaces a's waiting snapshot 50 but does not take over its place: the new one joins the
    // end, behind b and the answer.
    send(kMain, "a", 51);
    page.finish_scripts();
    page.drain();
    page.finish_scripts();
    // The newest of job a goes after the answer queued before it; job b keeps its own.
    const std::vector<json::Value> expected = {event_entry(7, 2, R"({"id":"a","done":0})"),
                                               event_entry(7, 2, R"({"id":"b","done":1})"),
                                               {{"reply", 4}, {"answer", {{"ok", true}, {"value", 1}}}},
                                               event_entry(7, 2, R"({"id":"a","done":51})")};
    EXPECT_EQ(page.arrived("main"), expected);

    // One serialisation for every page: each queue holds the same bytes until its script goes.
    const auto payload = std::make_shared<const std::string>(R"({"id":"c"})");
    for (const auto& target : {kMain, kOther})
        page.outbox.deliver_event(target, 7, 2, PageEvent{"operation-updated", payload, std::string_view("c")});
    // One reference is held here and one by each of the two queues. A copy of the text per page
    // would leave the count at 1.
    EXPECT_EQ(payload.use_count(), 3);
    page.drain();
    // Both queues let go of the payload once their scripts were handed over, without waiting for
    // evaluated.
    EXPECT_EQ(payload.use_count(), 1);
    EXPECT_EQ(page.arrived("win-1-1"), std::vector<json::Value>{event_entry(7, 2, R"({"id":"c"})")});
}

// Timeline: a goes at 0 ms, so its next snapshot is due at 50 ms. Drains at 20 and 49 ms have to
// hold it back, and the one at 50 ms lets it go.
TEST(PageOutbox, APageGetsAtMostOneSnapshotOfAKeyPerIntervalAndNothingOvertakesAHeldOne) {
    auto clock = std::make_shared<core::ManualClock>();
    std::vector<std::chrono::milliseconds> later;
    // The third argument receives requests for a delayed wake. Here they are only recorded, and
    // the test advances the clock and drains by hand.
    PageOutbox outbox([] {}, clock, [&](std::chrono::milliseconds delay) { later.push_back(delay); });
    std::vector<std::vector<json::Value>> scripts;
    const auto drain = [&] {
        // Pages are collected and reported after drain returns, so the outbox is not called again
        // from inside its own callback.
        std::vector<PageTarget> ran;
        outbox.drain([](const PageTarget&) { return true; },
                     [&](const PageTarget& page, const std::string& script) {
                         scripts.push_back(FakePage::entries_of(script));
                         ran.push_back(page);
                         return true;
                     });
        for (const auto& page : ran) outbox.evaluated(page);  // each page runs its script at once
    };
    const auto send = [&](const std::string& job, int done) {
        const auto payload = std::make_shared<const std::string>(R"({"id":")" + job + R"(","done":)" +
                                                                 std::to_string(done) + "}");
        outbox.deliver_event(kMain, 7, 2, PageEvent{"operation-updated", payload, std::string_view(job)});
    };
    send("a", 0);
    drain();
    clock->advance_ms(20);
    send("a", 1);
    send("b", 0);
    outbox.answer(kMain, 4, resolve_json("1"));
    drain();  // job a's next snapshot is 30 ms early: it and what follows it wait
    ASSERT_EQ(scripts.size(), 1u);
    // 50 ms less the 20 ms already passed. No second script came out, so b and the answer waited
    // behind a and did not overtake it.
    EXPECT_EQ(later, std::vector<std::chrono::milliseconds>{30ms});
    // At 49 ms job a is still 1 ms early, but its replacement now stands at the end, so b and the
    // answer have nothing held in front of them and go.
    clock->advance_ms(29);
    send("a", 2);  // replaces the one waiting and goes to the end
    drain();
    ASSERT_EQ(scripts.size(), 2u);
    EXPECT_EQ(scripts[1], (std::vector<json::Value>{event_entry(7, 2, R"({"id":"b","done":0})"),
                                                    {{"reply", 4}, {"answer", {{"ok", true}, {"value", 1}}}}}));
    clock->advance_ms(1);
    drain();  // the later wake: 50 ms after the last of job a
    ASSERT_EQ(scripts.size(), 3u);
    EXPECT_EQ(scripts[2], std::vector<json::Value>{event_entry(7, 2, R"({"id":"a","done":2})")});
    EXPECT_EQ(later.size(), 1u) << "one later wake covers the wait";
}

// Channel number and reply id are both the worker's number, which lets the check at the end match
// each answer with the messages that belong before it.
TEST(PageOutbox, AnAnswerNeverOvertakesTheMessagesSentBeforeIt) {
    // The back end's worker threads produce, the host's thread drains whenever it is woken.
    std::mutex mutex;
    std::condition_variable woken;
    // Remembers a wake that comes while the loop is busy draining; the condition variable alone
    // would lose it.
    bool wake = false;
    PageOutbox outbox([&] {
        std::lock_guard lock(mutex);
        wake = true;
        woken.notify_one();
    });
    constexpr std::uint32_t kCalls = 8;
    constexpr std::uint32_t kMessagesPerCall = 500;
    std::vector<std::thread> workers;
    workers.reserve(kCalls);
    for (std::uint32_t call = 0; call < kCalls; ++call)
        workers.emplace_back([&outbox, call] {
            for (std::uint32_t i = 0; i < kMessagesPerCall; ++i) send_channel(outbox, kMain, call, i);
            outbox.answer(kMain, call, resolve_null());
        });

    std::vector<json::Value> arrived;
    std::set<std::uint64_t> answered;
    // Keeps a missing answer from hanging the test: the loop gives up and the count of answers
    // fails below.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (answered.size() < kCalls && std::chrono::steady_clock::now() < deadline) {
        {
            std::unique_lock lock(mutex);
            // The 50 ms limit brings the loop back to its deadline check even if no wake comes.
            // The result is ignored, so a drain is tried either way.
            woken.wait_for(lock, std::chrono::milliseconds(50), [&] { return wake; });
            // Cleared before draining, so a wake that arrives during the drain sets it again and
            // the next wait returns at once.
            wake = false;
        }
        std::vector<PageTarget> ran;
        while (outbox.drain([](const PageTarget&) { return true; },
                            [&](const PageTarget& page, const std::string& script) {
                                for (auto& entry : FakePage::entries_of(script)) {
                                    if (entry.contains("reply")) answered.insert(entry["reply"].get<std::uint64_t>());
                                    arrived.push_back(std::move(entry));
                                }
                                ran.push_back(page);
                                return true;
                            })) {}
        for (const auto& page : ran) outbox.evaluated(page);
    }
    // Joined before the first ASSERT, which may leave the function: destroying a thread that is
    // still joinable terminates the program.
    for (auto& worker : workers) worker.join();

    ASSERT_EQ(answered.size(), kCalls);
    // Holds the next index expected from each call. Messages of different calls may interleave
    // freely; only the order within one call is checked, and a call's count must stand at 500 when
    // its reply turns up.
    std::vector<std::uint32_t> next(kCalls, 0);
    for (const auto& entry : arrived) {
        if (entry.contains("reply")) {
            const auto call = entry["reply"].get<std::uint32_t>();
            EXPECT_EQ(next[call], kMessagesPerCall) << "call " << call << " answered before its messages";
        } else {
            const auto call = entry["callback"].get<std::uint32_t>();
            // Compares first and then steps on, so a lost, repeated or swapped message shows up as
            // a mismatch.
            EXPECT_EQ(entry["payload"]["index"], next[call]++) << "call " << call;
        }
    }
}

TEST(PageOutbox, EachPageGetsItsOwnScriptAndStalePagesGetNothing) {
    FakePage page;
    send_channel(page.outbox, kMain, 1, 0);
    send_channel(page.outbox, kOther, 2, 0);
    send_channel(page.outbox, {"main", 0}, 3, 0);     // a page that has since been reloaded
    send_channel(page.outbox, {"win-2-2", 3}, 4, 0);  // a window that has gone
    page.drain();
    EXPECT_EQ(page.arrived("main"), std::vector<json::Value>{channel_entry(1, 0)});
    EXPECT_EQ(page.arrived("win-1-1"), std::vector<json::Value>{channel_entry(2, 0)});
    EXPECT_EQ(page.scripts.size(), 2u);

    // A page whose script is still running does not hold up another page.
    send_channel(page.outbox, kMain, 1, 1);
    send_channel(page.outbox, kOther, 2, 1);
    // Only the other page is reported as run. finish_scripts would release main too, and main has
    // to stay busy for this check.
    page.outbox.evaluated(kOther);
    page.drain();
    EXPECT_EQ(page.scripts_for("main"), 1u);
    EXPECT_EQ(page.scripts_for("win-1-1"), 2u);

    // A page whose view has gone loses what waited for it.
    page.closed.insert("main");
    page.outbox.evaluated(kMain);
    page.drain();
    // With the view accepting scripts again, another drain still brings nothing, so the refused
    // message was dropped and not kept for a retry.
    page.closed.clear();
    page.drain();
    EXPECT_EQ(page.scripts_for("main"), 1u);
}

// Each clock reading costs 1 ms, so a drain uses up its time after some of the 100 messages and
// leaves the rest for later rounds.
TEST(PageOutbox, ADrainStopsAtItsBudgetAndTheRestFollowsInOrder) {
    FakePage page(std::make_shared<SteppingClock>());
    constexpr std::uint32_t kMessages = 100;
    for (std::uint32_t i = 0; i < kMessages; ++i) send_channel(page.outbox, kMain, 1, i);
    // One wake covers all 100 sends, because nothing was drained in between.
    EXPECT_EQ(page.wakes, 1);
    std::size_t scripts = 0;
    // Capped at 100 rounds, so an outbox that makes no progress fails the checks below and does
    // not loop for ever.
    while (page.arrived("main").size() < kMessages && scripts < kMessages) {
        page.drain();
        page.finish_scripts();
        ++scripts;
    }
    EXPECT_GT(page.scripts.size(), 1u) << "a clock that runs out of time splits the batch";
    // Fewer scripts than messages means that batching still happens even when time is short.
    EXPECT_LT(page.scripts.size(), std::size_t{kMessages});
    std::vector<json::Value> expected;
    expected.reserve(kMessages);
    for (std::uint32_t i = 0; i < kMessages; ++i) expected.push_back(channel_entry(1, i));
    EXPECT_EQ(page.arrived("main"), expected);
}

TEST(PageOutbox, OneScriptStaysWithinItsSizeBound) {
    PageOutbox outbox([] {});
    // Each message is about a third of the script limit, so three fill a script and the fourth has
    // to wait for the next.
    const std::string big = json::Value(std::string(kMaxPageScriptBytes / 3, 'x')).dump();
    for (int i = 0; i < 4; ++i) outbox.deliver(kMain, 1, big);
    std::vector<std::size_t> entries;  // per script
    const auto drain = [&] {
        outbox.drain([](const PageTarget&) { return true; },
                     [&](const PageTarget&, const std::string& script) {
                         std::size_t count = 0;
                         // Counts entries by their opening text. The payload is nothing but x
                         // characters in quotes, so it cannot add false matches.
                         for (auto at = script.find("{\"callback\":"); at != std::string::npos;
                              at = script.find("{\"callback\":", at + 1))
                             ++count;
                         entries.push_back(count);
                         return true;
                     });
    };
    drain();
    // The leftover message can go only once the first script has been reported as run.
    outbox.evaluated(kMain);
    drain();
    EXPECT_EQ(entries, (std::vector<std::size_t>{3, 1}));
}

}  // namespace
}  // namespace tervane::desktop
