#pragma once
// BMP headers, read here because libvips reads BMP only through ImageMagick, which stays blocked:
// the size and layout that the limits are checked on before the desktop's reader sees the file,
// and whether the file holds all the pixel data it declares (that reader fills what is missing
// with black rather than failing).

#include <cstdint>
#include <string>
#include <string_view>

#include "tervane/core/expected.hpp"

namespace tervane::media {

inline bool is_bmp(std::string_view bytes) { return bytes.starts_with("BM"); }

struct BmpHeader {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    int bits = 0;  // per pixel
    std::uint32_t compression = 0;
    std::uint32_t data_offset = 0;  // where the pixel data starts
    bool top_down = false;
    // Bands the desktop's reader gives: RGBA for 32 bits and run-length data, RGB otherwise.
    int bands() const;
};

// The file and info headers: a known info header size, sides above 0, a depth and compression
// that belong together. The failure says what is wrong.
core::Expected<BmpHeader, std::string> read_bmp_header(std::string_view bytes);

// Every row of uncompressed data lies inside the file; run-length data reaches its end mark.
bool bmp_pixels_complete(std::string_view bytes, const BmpHeader& header);

}  // namespace tervane::media
