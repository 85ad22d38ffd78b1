// session.json; sessions that read are written and read back equal.
#include "browsing/browser_files.hpp"
#include "tervane/testing/fuzz_input.hpp"

namespace desktop = tervane::desktop;

// Compares the parsed sessions, not the texts, so spacing in the input does not matter. Text that
// does not parse is no failure, but written text that fails to parse again is.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto sessions = desktop::parse_window_session_map(tervane::testing::fuzz_text(data, size));
    if (!sessions) return 0;
    const auto again = desktop::parse_window_session_map(desktop::session_file_text(*sessions));
    tervane::testing::fuzz_require(again && *again == *sessions, "the written sessions read back equal");
    return 0;
}
