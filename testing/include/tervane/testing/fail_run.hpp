#pragma once

#include <cstdio>
#include <cstdlib>

namespace tervane::test_support {

// Ends a failed benchmark run at once: exit() would run static destructors under the engine's threads.
[[noreturn]] inline void fail_run(int code) {
    std::fflush(stdout);
    std::_Exit(code);
}

}  // namespace tervane::test_support
