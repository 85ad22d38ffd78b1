#pragma once
// What the power-tool benchmarks share: a wall-clock timer of a call, the time of a reference
// tool run through the process runner, and the peak resident memory of this process.

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "tervane/core/process_runner.hpp"

template <class F>
double seconds_of(F&& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Seconds the tool took, or a negative number when it could not run or failed.
inline double tool_seconds(std::vector<std::string> arguments) {
    tervane::core::ProcessSpec spec;
    spec.arguments = std::move(arguments);
    spec.environment = tervane::core::chosen_environment(tervane::core::process_environment(), {"PATH"});
    spec.output_limit = 8u << 20;
    bool ran = false;
    const double took = seconds_of([&] {
        auto outcome = tervane::core::run_process(spec);
        ran = outcome && (outcome->succeeded() || outcome->end == tervane::core::ProcessEnd::exited);
    });
    return ran ? took : -1;
}

inline double peak_resident_mib() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}
