// The body of the single-instance hand-over a second start sends; one that reads is encoded
// and its body reads back equal.
#include "startup/single_instance.hpp"
#include "tervane/core/json_record_codec.hpp"
#include "tervane/testing/fuzz_input.hpp"

namespace desktop = tervane::desktop;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto start = tervane::core::json::read_text<desktop::SecondStart>(tervane::testing::fuzz_text(data, size));
    if (!start) return 0;
    constexpr std::size_t kLengthBytes = 4;
    const std::string message = desktop::encode_hand_over(*start);
    const auto again = tervane::core::json::read_text<desktop::SecondStart>(
        std::string_view(message).substr(kLengthBytes));
    tervane::testing::fuzz_require(again && *again == *start, "the encoded hand-over reads back equal");
    return 0;
}
