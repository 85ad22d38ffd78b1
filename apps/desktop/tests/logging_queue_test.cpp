/*
 * Shows that a full log queue refuses new lines instead of making the caller wait. A writer that
 * blocks in its first call keeps the background thread still, which makes the number of free
 * places exact. The test then lets it go, stops it, and checks that the accepted lines came out
 * complete and in order.
 */
#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include "logging/background_log_writer.hpp"

namespace tervane::desktop {
namespace {

// Holds the writer thread inside its first write until the test lets it go.
class StalledWriter final : public LogLineWriter {
public:
    void write_lines(std::span<const QueuedLine> lines) override {
        std::unique_lock lock(mutex_);
        entered_ = true;
        changed_.notify_all();
        // Waiting gives up the mutex, so the test thread can enter release. released_ stays true,
        // so later batches pass straight through.
        changed_.wait(lock, [this] { return released_; });
        for (const auto& line : lines) written_.push_back(line.text);
    }
    void wait_until_stalled() {
        std::unique_lock lock(mutex_);
        // entered_ is never reset, so this also returns when the writer got there first.
        changed_.wait(lock, [this] { return entered_; });
    }
    void release() {
        std::lock_guard lock(mutex_);
        released_ = true;
        changed_.notify_all();
    }
    std::vector<std::string> written() {
        std::lock_guard lock(mutex_);
        return written_;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool entered_ = false;
    bool released_ = false;
    std::vector<std::string> written_;
};

TEST(LoggingQueue, FullQueueDropsNewLinesWithoutWaitingForAStalledWriter) {
    static_assert(kLogQueueCapacity == 128000);
    auto output = std::make_unique<StalledWriter>();
    // Taken before the move. The writer owns the object from then on, and this pointer stays good
    // while the writer lives, also after stop.
    StalledWriter* stalled = output.get();
    auto writer = BackgroundLogWriter::start(std::move(output));
    ASSERT_TRUE(writer);

    ASSERT_TRUE((*writer)->try_push({0, "first"}));
    // From here on "first" is out of the queue. Filling any sooner could leave it holding a place
    // and make the count below one short.
    stalled->wait_until_stalled();

    // With the writer stuck, exactly the queue's capacity is taken; every later line is
    // refused at once (a blocking push would hang this test).
    constexpr std::size_t kOverflow = 10;
    std::size_t accepted = 0;
    for (std::size_t i = 0; i < kLogQueueCapacity + kOverflow; ++i)
        if ((*writer)->try_push({0, std::to_string(i)})) ++accepted;
    EXPECT_EQ(accepted, kLogQueueCapacity);

    stalled->release();
    (*writer)->stop();
    const auto written = stalled->written();
    // "first" plus "0" to "127999" make 128001 lines; the refused ones, "128000" to "128009", are
    // missing.
    ASSERT_EQ(written.size(), kLogQueueCapacity + 1);
    EXPECT_EQ(written.front(), "first");
    EXPECT_EQ(written[1], "0");
    EXPECT_EQ(written.back(), std::to_string(kLogQueueCapacity - 1));
    EXPECT_FALSE((*writer)->try_push({0, "after stop"}));
}

}  // namespace
}  // namespace tervane::desktop
