#include "bmp_header.hpp"

#include <cstdint>
#include <cstdlib>

namespace tervane::media {
namespace {

std::int64_t little_endian_32(std::string_view bytes, std::size_t at) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i) value |= std::uint32_t(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
    return static_cast<std::int32_t>(value);
}

core::Unexpected<core::TervaneError> refused() {
    return core::fail(core::ErrorCode::InvalidInput, "The image cannot be decoded.");
}

}  // namespace

core::Result<ImageHeader> bmp_header(std::string_view bytes) {
    if (!is_bmp(bytes)) return refused();
    // BITMAPINFOHEADER: width at 18, height at 22 (negative for top-down rows).
    const std::int64_t width = little_endian_32(bytes, 18);
    const std::int64_t height = std::llabs(little_endian_32(bytes, 22));
    if (width <= 0 || height <= 0 || width > UINT32_MAX || height > UINT32_MAX) return refused();
    return ImageHeader{static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height)};
}

}  // namespace tervane::media
