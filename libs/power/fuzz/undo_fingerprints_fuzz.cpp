// The fingerprint sidecar of an undo record: what reads is written again and reads back the same.
#include "tervane/power/undo_records.hpp"
#include "tervane/testing/fuzz_input.hpp"

namespace power = tervane::power;
using tervane::testing::fuzz_require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto prints = power::parse_fingerprints_text(tervane::testing::fuzz_text(data, size));
    if (!prints) return 0;
    fuzz_require(power::parse_fingerprints_text(power::fingerprints_text(*prints)) == prints,
                 "the written fingerprints read back");
    return 0;
}
