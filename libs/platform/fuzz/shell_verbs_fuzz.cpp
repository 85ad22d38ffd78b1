// A verb tree as the shell helper's response carries it: what reads is written back to the same
// text it reads again.
#include "tervane/platform/shell_verbs.hpp"
#include "tervane/testing/fuzz_input.hpp"

namespace platform = tervane::platform;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto verbs = platform::read_shell_verbs_json(tervane::testing::fuzz_text(data, size));
    if (!verbs) return 0;
    const std::string written = platform::write_shell_verbs_json(*verbs);
    tervane::testing::fuzz_require(platform::read_shell_verbs_json(written) == *verbs, "the written tree reads back");
    return 0;
}
