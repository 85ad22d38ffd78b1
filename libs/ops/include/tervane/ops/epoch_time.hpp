#pragma once
// Times as whole milliseconds since the Unix epoch, never negative.

#include <cstdint>
#include <ctime>
#include <optional>

#include "tervane/core/clock.hpp"

namespace tervane::ops {

// The clock's reading; 0 for a clock set before 1970.
std::int64_t now_epoch_ms(const core::Clock& clock);

// A file time from the nanosecond stat fields, truncated to milliseconds; none before 1970.
std::optional<std::int64_t> system_time_to_epoch_ms(const std::timespec& time);

}  // namespace tervane::ops
