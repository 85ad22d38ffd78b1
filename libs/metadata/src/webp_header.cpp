#include <webp/decode.h>

#include "raster_headers.hpp"

namespace tervane::metadata {

std::optional<PixelSize> webp_header_size(std::string_view bytes) {
    int width = 0, height = 0;
    // WebPGetInfo reads the RIFF and frame headers only.
    if (!WebPGetInfo(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), &width, &height))
        return std::nullopt;
    if (width <= 0 || height <= 0) return std::nullopt;
    return PixelSize{static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height)};
}

}  // namespace tervane::metadata
