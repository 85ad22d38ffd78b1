// The specification the administrator helper reads; what reads is written and reads back equal.
#include "tervane/ops/elevation_protocol.hpp"
#include "tervane/testing/fuzz_input.hpp"

namespace ops = tervane::ops;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto spec = ops::read_helper_spec(tervane::testing::fuzz_text(data, size));
    if (!spec) return 0;
    const auto again = ops::read_helper_spec(ops::write_helper_spec(*spec));
    tervane::testing::fuzz_require(again && *again == *spec, "the written specification reads back equal");
    return 0;
}
