#pragma once
// When a window's web process ends on its own (a crash, the memory limit), the page is loaded
// again, but only so many times in a row: a page that brings its process down at every load
// would otherwise spin for ever. Crashes count in a row until a page has stayed up for a while.

#include <chrono>

namespace tervane::desktop {

inline constexpr int kMaxPageReloadsInARow = 3;
// A page that ran this long before its process ended counts as a fresh start.
inline constexpr std::chrono::seconds kSteadyPageTime{60};

class PageRestarts {
public:
    using Time = std::chrono::steady_clock::time_point;

    // The window started loading its page at `first_load`.
    explicit PageRestarts(Time first_load) : loaded_(first_load) {}

    // The window's web process has ended: true when the caller loads the page again now,
    // false when the process has ended kMaxPageReloadsInARow times in a row already.
    bool process_ended(Time now);

private:
    Time loaded_;  // when the page last started loading
    int in_a_row_ = 0;
};

}  // namespace tervane::desktop
