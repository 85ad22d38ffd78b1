/*
 * Checks the buffer that buffer_changes puts between a change source and a slow consumer. A reader
 * takes messages from the inner source on its own, while the test calls next() at its own pace.
 * Two fake sources drive it, one with a fixed list of events and one that never has any.
 */
#include "browsing/buffered_source.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <deque>
#include <thread>

namespace tervane::desktop {
namespace {

using namespace std::chrono_literals;

// Hands out its messages at once, then says it closed; counts what was taken.
class ListedSource final : public ChangeSource {
public:
    // The counter is held by reference and raised from the reader's side while the test reads it,
    // so it is atomic and must outlive the source. The tests declare it first for that reason.
    explicit ListedSource(std::size_t events, std::atomic<std::size_t>& taken) : taken_(taken) {
        for (std::size_t i = 0; i < events; ++i)
            messages_.push_back({.type = Received::Type::event,
                                 .event = {.kind = DirectoryChangeKind::created, .paths = {"/f" + std::to_string(i)}}});
    }
    Received next(std::chrono::milliseconds) override {
        if (messages_.empty()) return {.type = Received::Type::closed, .event = {}};
        Received message = std::move(messages_.front());
        messages_.pop_front();
        // The count goes up before the message is returned, so it can reach the total while the
        // last message is not yet in the buffer.
        ++taken_;
        return message;
    }

private:
    std::deque<Received> messages_;
    std::atomic<std::size_t>& taken_;
};

// Waits its timeout out with nothing to give.
class SilentSource final : public ChangeSource {
public:
    Received next(std::chrono::milliseconds timeout) override {
        std::this_thread::sleep_for(timeout);
        return {};
    }
};

TEST(BufferedSource, DrainsItsSourceWhileTheConsumerIsBusyAndKeepsTheOrder) {
    std::atomic<std::size_t> taken = 0;
    auto source = buffer_changes(std::make_unique<ListedSource>(50'000, taken), "test-buffer").value();
    // The consumer takes nothing for a while: the reader has emptied the source meanwhile.
    for (int waited = 0; taken.load() < 50'000 && waited < 500; ++waited) std::this_thread::sleep_for(10ms);
    // The wait above ends after 500 rounds of 10 ms, about five seconds. A reader that waited for
    // its consumer would fail here instead of hanging the test.
    EXPECT_EQ(taken.load(), 50'000U);
    for (std::size_t i = 0; i < 50'000; ++i) {
        const Received got = source->next(1s);
        ASSERT_EQ(got.type, Received::Type::event) << i;
        ASSERT_EQ(got.event.paths.front(), "/f" + std::to_string(i));
    }
    EXPECT_EQ(source->next(1s).type, Received::Type::closed);
    // Closed is a lasting state: asking again must neither block nor report a timeout.
    EXPECT_EQ(source->next(1s).type, Received::Type::closed);
}

TEST(BufferedSource, PastItsCapacityItSaysChangesWereLostOnce) {
    std::atomic<std::size_t> taken = 0;
    auto source = buffer_changes(std::make_unique<ListedSource>(5, taken), "test-buffer", 3).value();
    while (taken.load() < 5) std::this_thread::sleep_for(5ms);
    // Gives the reader time to store the last message, since the counter runs slightly ahead of
    // the buffer.
    std::this_thread::sleep_for(20ms);
    // Five events meet room for three. The loss is reported first and once, although two events
    // did not fit, and then three events and the close still arrive.
    EXPECT_EQ(source->next(1s).type, Received::Type::error);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(source->next(1s).type, Received::Type::event);
    EXPECT_EQ(source->next(1s).type, Received::Type::closed);
}

TEST(BufferedSource, NothingToGiveIsATimeoutAndItStopsPromptly) {
    auto source = buffer_changes(std::make_unique<SilentSource>(), "test-buffer").value();
    EXPECT_EQ(source->next(30ms).type, Received::Type::timeout);
    const auto start = std::chrono::steady_clock::now();
    // The reader may be asleep inside the silent source at this moment, so destroying the buffer
    // can take as long as that one wait, but no longer than the limit below.
    source.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - start, 2s);
}

}  // namespace
}  // namespace tervane::desktop
