// A tag export document; a bundle that reads is written and reads back equal.
#include "content/tag_export_document.hpp"
#include "tervane/testing/fuzz_input.hpp"

namespace desktop = tervane::desktop;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto bundle = desktop::read_tag_export(tervane::testing::fuzz_text(data, size));
    if (!bundle) return 0;
    const auto again = desktop::read_tag_export(desktop::write_tag_export(*bundle));
    tervane::testing::fuzz_require(again && *again == *bundle, "the written document reads back equal");
    return 0;
}
