/*
 * Gives epoch milliseconds, holding clock readings at zero or above and refusing times before
 * 1970.
 */
#include "tervane/ops/epoch_time.hpp"

#include <algorithm>

namespace tervane::ops {

std::int64_t now_epoch_ms(const core::Clock& clock) { return std::max<std::int64_t>(0, clock.now_epoch_ms()); }

std::optional<std::int64_t> system_time_to_epoch_ms(const std::timespec& time) {
    if (time.tv_sec < 0) return std::nullopt;
    // Drops the part below a millisecond: 5 s and 1999999 ns give 5001.
    return static_cast<std::int64_t>(time.tv_sec) * 1000 + time.tv_nsec / 1000000;
}

}  // namespace tervane::ops
