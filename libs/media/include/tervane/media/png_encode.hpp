#pragma once
// 8-bit RGBA PNG files written in memory, with optional text chunks (the thumbnail cache's keys).

#include <string>
#include <utility>
#include <vector>

#include "tervane/core/error.hpp"
#include "tervane/media/rgba_image.hpp"

namespace tervane::media {

using PngTexts = std::vector<std::pair<std::string, std::string>>;

// INVALID_INPUT for an incomplete image; INTERNAL when the encoder fails.
core::Result<std::string> encode_rgba_png(const RgbaImage& image, const PngTexts& texts = {});

}  // namespace tervane::media
