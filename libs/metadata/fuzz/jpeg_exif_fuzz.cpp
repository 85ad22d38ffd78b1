// The JPEG segment walk and the EXIF reader: the input as a JPEG file and as a bare TIFF block.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "tervane/metadata/exif.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    if (const auto segment = tervane::metadata::find_exif_segment(bytes))
        (void)tervane::metadata::read_exif_metadata(*segment);
    (void)tervane::metadata::read_exif_metadata(bytes);
    return 0;
}
