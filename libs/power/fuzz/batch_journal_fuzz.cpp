// The journal of a running batch rename, as a start reads it: what reads is written again and
// reads back the same.
#include "tervane/power/batch_rename_run.hpp"
#include "tervane/testing/fuzz_input.hpp"

namespace power = tervane::power;
using tervane::testing::fuzz_require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto journal = power::parse_batch_journal_text(tervane::testing::fuzz_text(data, size));
    if (!journal) return 0;
    const auto again = power::parse_batch_journal_text(power::batch_journal_text(*journal));
    fuzz_require(again && again->pairs == journal->pairs, "the written journal reads back");
    return 0;
}
