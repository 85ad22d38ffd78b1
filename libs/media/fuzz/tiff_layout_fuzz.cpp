// The TIFF layout probe over any bytes: it answers for every input, never reading past the end.

#include <cstddef>
#include <cstdint>

#include "tervane/media/tiff_layout.hpp"
#include "tervane/testing/fuzz_input.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    (void)tervane::media::is_subsampled_ycbcr_tiff(tervane::testing::fuzz_text(data, size));
    return 0;
}
