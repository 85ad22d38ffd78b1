// The Windows Library file reader, in both dialects.
#include "tervane/core/windows_library.hpp"
#include "tervane/testing/fuzz_input.hpp"

namespace core = tervane::core;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = tervane::testing::fuzz_text(data, size);
    (void)core::read_windows_library(text, "Documents");
    return 0;
}
