#pragma once
// BMP files read and written through the desktop's image library (GdkPixbuf's BMP module), for
// the image layer, whose libvips reads BMP only through ImageMagick.

#include <cstdint>
#include <string>
#include <string_view>

#include "tervane/core/expected.hpp"
#include "tervane/core/pixel_rows.hpp"

namespace tervane::platform {

// Only the BMP module sees the bytes, and it stops at the header unless that declares exactly
// width × height (the size the caller checked its limits on), so nothing larger is allocated.
// RGB, or RGBA for 32-bit and run-length files; the failure is the reader's text.
core::Expected<core::PixelRows, std::string> decode_bmp(std::string_view file, std::uint32_t width,
                                                        std::uint32_t height);

// A 24-bit BMP of RGB rows (the module's writer has no alpha; RGBA rows are refused).
core::Expected<std::string, std::string> encode_bmp(const core::PixelRows& rows);

}  // namespace tervane::platform
