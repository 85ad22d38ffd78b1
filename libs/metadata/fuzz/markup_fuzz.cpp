// Markup to text over any bytes, valid UTF-8 or not.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "tervane/metadata/markup_text.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    (void)tervane::metadata::markup_to_text(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
