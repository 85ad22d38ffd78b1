// favorites.json; a list that reads is written and reads back equal.
#include "browsing/browser_files.hpp"
#include "tervane/testing/fuzz_input.hpp"

namespace desktop = tervane::desktop;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto items = desktop::parse_favorites_file(tervane::testing::fuzz_text(data, size));
    if (!items) return 0;
    const auto again = desktop::parse_favorites_file(desktop::favorites_file_text(*items));
    tervane::testing::fuzz_require(again && *again == *items, "the written list reads back equal");
    return 0;
}
