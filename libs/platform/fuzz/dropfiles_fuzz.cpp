// The Windows clipboard's DROPFILES block and its Preferred DropEffect. The paths a block gives
// are written into a new block, which gives them again.
#include "tervane/platform/windows_clipboard_formats.hpp"
#include "tervane/testing/fuzz_input.hpp"

namespace platform = tervane::platform;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes = tervane::testing::fuzz_text(data, size);
    (void)platform::drop_effect_is_cut(bytes);
    const auto paths = platform::dropfiles_paths(bytes);
    tervane::testing::fuzz_require(platform::dropfiles_paths(platform::dropfiles_block(paths)) == paths,
                                   "the written block gives the same paths");
    return 0;
}
