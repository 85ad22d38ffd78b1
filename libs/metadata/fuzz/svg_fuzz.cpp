// The SVG size: the root start tag, its attributes and their lengths.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "tervane/metadata/svg_size.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    (void)tervane::metadata::read_svg_size(bytes);
    (void)tervane::metadata::parse_svg_length(bytes);
    return 0;
}
