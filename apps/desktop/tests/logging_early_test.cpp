/*
 * Overfills an EarlyLogBuffer, hands it over and checks what is replayed, with which times, and
 * where later events go. The clock advances one millisecond per event, so each time identifies its
 * event.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "logging/early_log_buffer.hpp"
#include "tervane/core/clock.hpp"
#include "tervane/testing/recording_log_sink.hpp"

namespace tervane::desktop {
namespace {

TEST(LoggingEarly, KeepsTheFirstEventsWithTheirTimesAndReportsTheDropped) {
    constexpr std::size_t kOverflow = 5;
    auto clock = std::make_shared<core::ManualClock>(1000);
    EarlyLogBuffer buffer(clock);
    // Writes five events more than fit; the last five are the ones lost.
    for (std::size_t i = 0; i < kEarlyLogEventCapacity + kOverflow; ++i) {
        clock->set(1000 + static_cast<std::int64_t>(i));
        buffer.write({core::LogLevel::trace, "t", std::to_string(i), {}, {}});
    }

    std::vector<core::LogEvent> replayed;
    std::vector<std::int64_t> times;
    auto next = std::make_shared<test_support::RecordingLogSink>();
    buffer.hand_over(
        [&](core::LogEvent event, std::int64_t epoch_us) {
            replayed.push_back(std::move(event));
            times.push_back(epoch_us);
        },
        next);

    // The extra entry is the warning about dropped events, which comes last.
    ASSERT_EQ(replayed.size(), kEarlyLogEventCapacity + 1);
    for (std::size_t i = 0; i < kEarlyLogEventCapacity; ++i) {
        EXPECT_EQ(replayed[i].message, std::to_string(i));
        // The clock counts milliseconds and the replay microseconds: event 2 is written at 1002
        // and replayed with 1002000.
        EXPECT_EQ(times[i], (1000 + static_cast<std::int64_t>(i)) * 1000);
    }
    const auto& dropped = replayed.back();
    EXPECT_EQ(dropped.level, core::LogLevel::warn);
    EXPECT_EQ(dropped.message, kEarlyEventsDroppedWarning);
    EXPECT_EQ(test_support::field_value(dropped, "dropped"), std::to_string(kOverflow));

    // An event that reaches the buffer after it was handed over goes on to the log.
    buffer.write({core::LogLevel::info, "t", "late", {}, {}});
    // Only the late event is here, as the earlier ones went to the callback.
    EXPECT_EQ(next->messages(core::LogLevel::info), std::vector<std::string>{"late"});
}

}  // namespace
}  // namespace tervane::desktop
