#pragma once
// One header reader per raster format, each over bytes in memory; nullopt when the header cannot
// be read or says a size of zero.

#include <optional>
#include <string_view>

#include "tervane/metadata/image_size.hpp"

namespace tervane::metadata {

std::optional<PixelSize> png_header_size(std::string_view bytes);
std::optional<PixelSize> jpeg_header_size(std::string_view bytes);
std::optional<PixelSize> gif_header_size(std::string_view bytes);
std::optional<PixelSize> tiff_header_size(std::string_view bytes);
std::optional<PixelSize> webp_header_size(std::string_view bytes);
std::optional<PixelSize> bmp_header_size(std::string_view bytes);

}  // namespace tervane::metadata
