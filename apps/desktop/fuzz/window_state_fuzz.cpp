// The window-state file's text.
#include "bridge/window_state.hpp"
#include "tervane/testing/fuzz_input.hpp"

// The result is dropped, so an input fails only by crashing or tripping a sanitizer.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    (void)tervane::desktop::parse_window_states(tervane::testing::fuzz_text(data, size));
    return 0;
}
