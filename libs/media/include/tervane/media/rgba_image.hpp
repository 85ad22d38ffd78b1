#pragma once
// An image in memory: RGBA pixels, 8 bits a channel, rows top to bottom without padding.

#include <cstdint>
#include <vector>

namespace tervane::media {

struct RgbaImage {
    std::vector<std::uint8_t> pixels;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    bool operator==(const RgbaImage&) const = default;
};

// width × height × 4 bytes of pixels, neither edge 0 and the product in range.
bool is_complete_image(const RgbaImage& image);

}  // namespace tervane::media
