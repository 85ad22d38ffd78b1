// The raster header readers: the format from the content, and each format's reader forced by
// its MIME type whatever the content says.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "tervane/metadata/image_size.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    (void)tervane::metadata::image_dimensions(bytes, "");
    // Past the magic bytes every reader meets the same hostile header.
    for (std::string_view mime : {"image/png", "image/jpeg", "image/gif", "image/bmp", "image/tiff", "image/webp"})
        (void)tervane::metadata::read_raster_size(bytes, mime);
    return 0;
}
