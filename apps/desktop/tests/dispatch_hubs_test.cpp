/*
 * Exercises the two ways of pushing data outward: a numbered channel whose copies act as one, and
 * an event hub that calls its listeners in subscription order. The channel tests send through a
 * sink that stores what it gets, then compare the stored sequence after the last copy has gone.
 * The hub tests subscribe lambdas that write to locals of the test. Where threads are used, they
 * are joined by leaving an inner block, so the results are read with no sender running.
 */
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "dispatch/channel.hpp"
#include "dispatch/event_hub.hpp"

namespace tervane::desktop {
namespace {

namespace json = core::json;

struct RecordingSink final : ChannelSink {
    std::mutex mutex;
    std::vector<ChannelMessage> messages;
    // May be called from several sender threads, so the append is locked; the tests read messages
    // without the lock once the senders are done.
    void deliver(const ChannelMessage& message) override {
        std::lock_guard lock(mutex);
        messages.push_back(message);
    }
};

TEST(ChannelHub, CopiesShareOneIndexSequenceAndTheLastCopyEndsTheChannel) {
    auto sink = std::make_shared<RecordingSink>();
    {
        Channel channel(sink, 3);
        channel.send(json::Value{{"a", 1}});
        Channel copy = channel;
        copy.send(std::vector<std::string>{"x"});
        { Channel gone = std::move(channel); }
        // Moving channel into gone and destroying it drops one owner, but copy still holds the
        // channel open.
        EXPECT_EQ(sink->messages.size(), 2u) << "no end marker while a copy is alive";
        copy.send_json("null");
    }
    // Indexes 0, 1 and 2 come from two different handles, and the end marker takes the next one,
    // 3, with no message.
    const std::vector<ChannelMessage> expected = {
        {3, 0, R"({"a":1})"}, {3, 1, R"(["x"])"}, {3, 2, "null"}, {3, 3, std::nullopt}};
    EXPECT_EQ(sink->messages, expected);
}

TEST(ChannelHub, ConcurrentSendersGetDistinctIndexesDeliveredInOrder) {
    auto sink = std::make_shared<RecordingSink>();
    constexpr int kThreads = 4, kEach = 50;
    {
        Channel channel(sink, 1);
        // Declared after channel, so the threads are joined and their copies gone before the last
        // handle ends the channel.
        std::vector<std::jthread> senders;
        senders.reserve(kThreads);
        for (int t = 0; t < kThreads; ++t)
            senders.emplace_back([channel]() mutable {
                for (int i = 0; i < kEach; ++i) channel.send(i);
            });
    }
    ASSERT_EQ(sink->messages.size(), std::size_t{kThreads * kEach + 1});
    // Index equals position only if numbering and delivery are one step: a thread taking 5 but
    // delivering after 6 would fail here.
    for (std::size_t i = 0; i < sink->messages.size(); ++i) EXPECT_EQ(sink->messages[i].index, i);
    EXPECT_FALSE(sink->messages.back().message.has_value());
}

TEST(ChannelHub, ReadsOnlyWellFormedReferences) {
    struct Case {
        std::string_view text;
        std::optional<std::uint32_t> id;
    };
    // Ids fill 32 bits, so 4294967295 is read and one more is refused; signs, spaces and another
    // letter case are refused too.
    const Case cases[] = {
        {R"("__CHANNEL__:0")", 0u},
        {R"("__CHANNEL__:4294967295")", 4294967295u},
        {R"("__CHANNEL__:4294967296")", std::nullopt},
        {R"("__CHANNEL__:")", std::nullopt},
        {R"("__CHANNEL__:-1")", std::nullopt},
        {R"("__CHANNEL__:+1")", std::nullopt},
        {R"("__CHANNEL__:7 ")", std::nullopt},
        {R"("__channel__:7")", std::nullopt},
        {R"(" __CHANNEL__:7")", std::nullopt},
        {"7", std::nullopt},
        {"null", std::nullopt},
    };
    for (const auto& c : cases) {
        const auto read = json::read_text<ChannelReference>(c.text);
        EXPECT_EQ(read.has_value(), c.id.has_value()) << c.text;
        if (read && c.id) {
            EXPECT_EQ(read->id, *c.id) << c.text;
        }
    }
    EXPECT_EQ(json::read_text<ChannelReference>("7").error(),
              "invalid type: integer `7`, expected a channel reference \"__CHANNEL__:<id>\"");
    EXPECT_EQ(json::to_compact(ChannelReference{12}), R"("__CHANNEL__:12")");
}

TEST(EventHub, DeliversToEveryListenerInOrderUntilItUnsubscribes) {
    EventHub hub;
    std::vector<std::string> seen;
    const auto first = hub.subscribe([&](const Event& e) { seen.push_back("1:" + e.name + ":" + e.payload); });
    // The third listener must still be called after this one throws.
    hub.subscribe([](const Event&) { throw std::runtime_error("listener fault"); });
    hub.subscribe([&](const Event& e) { seen.push_back("3:" + e.target.value_or("*")); });

    emit_event(hub, "operation-updated", std::nullopt, json::Value{{"id", "j1"}, {"status", "queued"}});
    hub.unsubscribe(first);
    emit_event(hub, "directory-changed", std::string("win-1"), std::vector<std::string>{"/a"});

    const std::vector<std::string> expected = {R"(1:operation-updated:{"id":"j1","status":"queued"})", "3:*",
                                               "3:win-1"};
    EXPECT_EQ(seen, expected);
}

TEST(EventHub, EventsFromManyThreadsAllArrive) {
    EventHub hub;
    std::mutex mutex;
    std::size_t count = 0;
    hub.subscribe([&](const Event&) {
        std::lock_guard lock(mutex);
        ++count;
    });
    constexpr int kThreads = 4, kEach = 100;
    {
        std::vector<std::jthread> emitters;
        emitters.reserve(kThreads);
        for (int t = 0; t < kThreads; ++t)
            emitters.emplace_back([&hub] {
                for (int i = 0; i < kEach; ++i) hub.emit({"index-progress", std::nullopt, "{}"});
            });
    }
    // Read without the lock because the emitters are joined: 4 threads of 100 events make 400.
    EXPECT_EQ(count, std::size_t{kThreads * kEach});
}

}  // namespace
}  // namespace tervane::desktop
