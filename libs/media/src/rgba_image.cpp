/*
 * Accepts an RGBA image only when both sides are nonzero and its buffer holds exactly four bytes
 * per pixel.
 */
#include "tervane/media/rgba_image.hpp"

#include <limits>

namespace tervane::media {

bool is_complete_image(const RgbaImage& image) {
    if (image.width == 0 || image.height == 0) return false;
    const std::uint64_t pixels = std::uint64_t{image.width} * image.height;
    // Dividing the limit keeps the multiplication by 4 from exceeding what size_t can hold.
    if (pixels > std::numeric_limits<std::size_t>::max() / 4) return false;
    return image.pixels.size() == pixels * 4;
}

}  // namespace tervane::media
