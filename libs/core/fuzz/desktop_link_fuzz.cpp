// Desktop-entry link files (".desktop" of Type=Link).
#include "tervane/core/links.hpp"
#include "tervane/testing/fuzz_input.hpp"

// Parses the fuzzer's bytes as a desktop entry; no link is a valid outcome, but a returned one
// needs a non-empty url.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto link = tervane::core::parse_desktop_entry(tervane::testing::fuzz_text(data, size));
    tervane::testing::fuzz_require(!link || !link->url.empty(), "a link has a target");
    return 0;
}
