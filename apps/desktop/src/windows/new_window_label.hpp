#pragma once
// The labels of the windows opened while the program runs: win-<ms>-<n>.

#include <string>

#include "tervane/core/clock.hpp"

namespace tervane::desktop {

// <ms> is the clock's epoch time, <n> a process-wide counter that starts at 1 and grows with
// every call, so labels made within one run all differ, even within one millisecond.
std::string next_window_label(const core::Clock& clock);

}  // namespace tervane::desktop
