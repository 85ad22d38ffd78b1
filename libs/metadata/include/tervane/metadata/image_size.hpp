#pragma once
// The pixel size of a raster image read from its header alone: PNG, JPEG, GIF, TIFF and WebP
// through their Debian libraries over the bytes in memory, BMP from its own header. Pixels are
// never decoded; a library's error gives no size.

#include <cstdint>
#include <optional>
#include <string_view>

#include "tervane/metadata/extracted_metadata.hpp"

namespace tervane::metadata {

// How many bytes of a raster file its size (and, for JPEG, the EXIF search) is read from.
inline constexpr std::size_t kRasterHeadBytes = 1048576;

enum class RasterFormat { png, jpeg, gif, bmp, tiff, webp };

struct PixelSize {
    std::uint32_t width = 0;
    std::uint32_t height = 0;

    bool operator==(const PixelSize&) const = default;
};

// The format the first bytes show, else the one the MIME type names.
std::optional<RasterFormat> raster_format(std::string_view head, std::string_view mime);

std::optional<PixelSize> image_dimensions(std::string_view head, std::string_view mime);

// width, height and dimensions when the size is known.
ExtractedMetadata read_raster_size(std::string_view head, std::string_view mime);

}  // namespace tervane::metadata
