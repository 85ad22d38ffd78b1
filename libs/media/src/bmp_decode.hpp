#pragma once
// BMP files, which libvips reads only through ImageMagick, decoded by GdkPixbuf's BMP loader
// alone, after the header's size has been checked.

#include <optional>
#include <string_view>

#include "tervane/core/error.hpp"
#include "tervane/media/image_layer.hpp"
#include "tervane/media/rgba_image.hpp"

namespace tervane::media {

inline bool is_bmp(std::string_view bytes) { return bytes.size() >= 26 && bytes.starts_with("BM"); }

// The size its header declares; INVALID_INPUT for an edge of 0 or less.
core::Result<ImageHeader> bmp_header(std::string_view bytes);

// The pixels at their own size; INVALID_INPUT when the header declares more than the layer's
// pixel limit or the loader refuses the bytes.
core::Result<RgbaImage> decode_bmp(std::string_view bytes);

}  // namespace tervane::media
