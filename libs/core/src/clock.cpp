/*
 * Reads wall time, monotonic time and the local UTC offset from the system, through one shared
 * clock object.
 */
#include "tervane/core/clock.hpp"

#include <ctime>

namespace tervane::core {

std::int64_t SystemClock::now_epoch_ms() const {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

std::int64_t SystemClock::now_epoch_us() const {
    using namespace std::chrono;
    // Rounds down, so a time before 1970 goes to the earlier microsecond, not towards zero.
    return floor<microseconds>(system_clock::now().time_since_epoch()).count();
}

std::chrono::steady_clock::time_point SystemClock::monotonic_now() const { return std::chrono::steady_clock::now(); }

// Gives the offset in force at that moment, so summer and winter times of one zone can differ.
std::int32_t SystemClock::utc_offset_seconds(std::int64_t epoch_ms) const {
    const std::time_t seconds = static_cast<std::time_t>(epoch_ms / 1000);
    std::tm local{};
    localtime_r(&seconds, &local);
    return static_cast<std::int32_t>(local.tm_gmtoff);
}

std::shared_ptr<const Clock> system_clock() {
    static const auto clock = std::make_shared<SystemClock>();
    return clock;
}

}  // namespace tervane::core
