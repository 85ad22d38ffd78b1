/*
 * Reads a bitmap's pixel size from its "BM" signature and the DIB header, whose leading size field
 * tells 16-bit from 32-bit dimensions; a zero size gives none.
 */
#include "raster_headers.hpp"
#include "tervane/core/byte_view.hpp"

namespace tervane::metadata {

namespace {
constexpr std::uint64_t kDibHeaderAt = 14;
constexpr std::uint32_t kCoreHeaderBytes = 12;  // OS/2 1.x: 16-bit sizes
}  // namespace

std::optional<PixelSize> bmp_header_size(std::string_view bytes) {
    const core::ByteView view(bytes);
    if (!view.has_text(0, "BM")) return std::nullopt;
    const auto header = view.u32(kDibHeaderAt, true);
    if (!header) return std::nullopt;
    PixelSize size;
    if (*header == kCoreHeaderBytes) {
        const auto width = view.u16(18, true), height = view.u16(20, true);
        if (!width || !height) return std::nullopt;
        size = {*width, *height};
    } else if (*header >= 40) {
        const auto width = view.u32(18, true), height = view.u32(22, true);
        if (!width || !height) return std::nullopt;
        const auto signed_width = static_cast<std::int32_t>(*width);
        // Dimensions are signed here: a stored height of 0xFFFFFE20 is -480 and gives 480 rows.
        // Widening to 64 bits before negating keeps -2147483648 from overflowing.
        const auto signed_height = static_cast<std::int32_t>(*height);
        if (signed_width <= 0) return std::nullopt;
        // A negative height is a top-down picture of that many rows.
        const std::int64_t rows = signed_height < 0 ? -std::int64_t{signed_height} : signed_height;
        if (rows > std::int64_t{UINT32_MAX}) return std::nullopt;
        size = {static_cast<std::uint32_t>(signed_width), static_cast<std::uint32_t>(rows)};
    } else {
        return std::nullopt;
    }
    if (size.width == 0 || size.height == 0) return std::nullopt;
    return size;
}

}  // namespace tervane::metadata
