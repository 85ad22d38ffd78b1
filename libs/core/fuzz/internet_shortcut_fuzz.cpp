// Internet shortcuts (".url").
#include "tervane/core/links.hpp"
#include "tervane/testing/fuzz_input.hpp"

// Hands arbitrary bytes to the shortcut parser, which may answer with no value but not with an
// empty url.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto url = tervane::core::parse_internet_shortcut(tervane::testing::fuzz_text(data, size));
    tervane::testing::fuzz_require(!url || !url->empty(), "a shortcut has a target");
    return 0;
}
