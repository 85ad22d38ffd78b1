// Windows shortcut files (.lnk). A link that names a target is written again for that target
// and its working folder, and the new file reads back to both.
#include "tervane/platform/shell_link_format.hpp"
#include "tervane/testing/fuzz_input.hpp"

namespace platform = tervane::platform;
using tervane::testing::fuzz_require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto link = platform::parse_shell_link(tervane::testing::fuzz_text(data, size));
    if (!link) return 0;
    const auto target = platform::shell_link_target(*link);
    if (!target) return 0;
    const auto again = platform::parse_shell_link(platform::write_shell_link(*target, link->working_dir));
    fuzz_require(again.has_value(), "the written link reads");
    fuzz_require(platform::shell_link_target(*again) == target, "the written link names the same target");
    fuzz_require(again->working_dir == link->working_dir, "the written link keeps the working folder");
    return 0;
}
