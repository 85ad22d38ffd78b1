// A plugin.json as the scan reads it: a refusal is one of the reader's or the checks' messages, and
// an accepted manifest written as the listing writes it reads back to the same manifest.
#include "tervane/core/json_codec.hpp"
#include "tervane/power/plugin_manifest.hpp"
#include "tervane/testing/fuzz_input.hpp"

namespace power = tervane::power;
using tervane::testing::fuzz_require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto manifest = power::parse_plugin_manifest_text(tervane::testing::fuzz_text(data, size));
    if (!manifest) {
        fuzz_require(!manifest.error().empty(), "a refusal has a message");
        return 0;
    }
    const auto again = power::parse_plugin_manifest_text(tervane::core::json::to_pretty(*manifest));
    fuzz_require(again && *again == *manifest, "a written manifest reads back");
    return 0;
}
