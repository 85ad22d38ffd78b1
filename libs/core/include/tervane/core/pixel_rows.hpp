#pragma once
// Decoded pixels handed between the image layer and a codec outside it (the desktop's BMP
// reader and writer): 8 bits a channel, 3 (RGB) or 4 (RGBA) channels, rows top to bottom
// without padding.

#include <cstdint>
#include <string>

namespace tervane::core {

struct PixelRows {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    int channels = 3;
    std::string bytes;
};

}  // namespace tervane::core
