// The power-undo index as the store reads it: whatever reads is written again and reads back
// to the same records.
#include "tervane/power/undo_records.hpp"
#include "tervane/testing/fuzz_input.hpp"

namespace power = tervane::power;
using tervane::testing::fuzz_require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto records = power::parse_index_text(tervane::testing::fuzz_text(data, size));
    fuzz_require(power::parse_index_text(power::index_text(records)) == records, "the written index reads back");
    return 0;
}
