#pragma once
// BMP headers: libvips reads BMP pixels only through ImageMagick, which stays blocked, so the
// layer reads only their size; the desktop's thumbnailers draw them.

#include <optional>
#include <string_view>

#include "tervane/core/error.hpp"
#include "tervane/media/image_layer.hpp"
#include "tervane/media/rgba_image.hpp"

namespace tervane::media {

inline bool is_bmp(std::string_view bytes) { return bytes.size() >= 26 && bytes.starts_with("BM"); }

// The size its header declares; INVALID_INPUT for an edge of 0 or less.
core::Result<ImageHeader> bmp_header(std::string_view bytes);

}  // namespace tervane::media
