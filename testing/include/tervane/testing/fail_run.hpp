#pragma once

#include <cstdio>
#include <cstdlib>
#include <exception>

namespace tervane::test_support {

// Ends a failed benchmark run at once: exit() would run static destructors under the engine's threads.
[[noreturn]] inline void fail_run(int code) {
    std::fflush(stdout);
    std::_Exit(code);
}

// A benchmark's whole run: a failure to set its fixtures up ends it with its reason rather than
// an abort.
template <typename Run>
int run_reporting_failure(const char* benchmark, Run run) noexcept {
    try {
        return run();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s: %s\n", benchmark, error.what());
        return 1;
    }
}

}  // namespace tervane::test_support
