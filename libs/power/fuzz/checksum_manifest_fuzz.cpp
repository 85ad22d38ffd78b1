// A checksum manifest as the verifier reads it: every line that reads as a name is written again
// in the sha256sum form and reads back to the same checksum and name.
#include "tervane/power/checksums.hpp"
#include "tervane/testing/fuzz_input.hpp"

namespace power = tervane::power;
using tervane::testing::fuzz_require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    for (const auto& line : power::parse_manifest_text(tervane::testing::fuzz_text(data, size))) {
        if (line.malformed || line.name.empty() || line.checksum.size() != 64) continue;
        bool hex = true;
        for (const char c : line.checksum) hex = hex && ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'));
        if (!hex) continue;
        const auto again = power::parse_manifest_text(power::manifest_line(line.checksum, line.name));
        fuzz_require(again.size() == 1 && again[0].checksum == line.checksum && again[0].name == line.name,
                     "a written line reads back");
    }
    return 0;
}
