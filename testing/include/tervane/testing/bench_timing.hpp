#pragma once
// The benchmarks' timing: the median of a few rounds, so one slow round does not decide.

#include <algorithm>
#include <chrono>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace tervane::test_support {

// Milliseconds of the median round; -1 when a round fails.
inline double median_ms(int rounds, const std::function<bool()>& run) {
    using Clock = std::chrono::steady_clock;
    std::vector<double> times;
    times.reserve(static_cast<std::size_t>(rounds));
    for (int i = 0; i < rounds; ++i) {
        const auto start = Clock::now();
        if (!run()) return -1;
        times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    std::ranges::sort(times);
    return times[times.size() / 2];
}

// The middle value of rounds timed elsewhere (two tools alternating in one loop).
inline double median_of(std::vector<double> values) {
    std::ranges::sort(values);
    return values[values.size() / 2];
}

// The machine's load average over 1, 5 and 15 minutes, printed beside the figures it colours.
inline std::string load_average() {
    std::ifstream in("/proc/loadavg");
    std::string one, five, fifteen;
    in >> one >> five >> fifteen;
    return one + " " + five + " " + fifteen;
}

}  // namespace tervane::test_support
