/*
 * Parses BMP headers and tells whether the pixel data is all there, without decoding a pixel.
 * read_bmp_header must come first: bmp_pixels_complete relies on the offset, depth and compression
 * it has checked. Plain data is measured by arithmetic, run-length data by walking its codes.
 */
#include "bmp_header.hpp"

#include <algorithm>
#include <cstdlib>
#include <iterator>

namespace tervane::media {
namespace {

constexpr std::size_t kInfoHeaderAt = 14;
constexpr std::uint32_t kCoreHeaderBytes = 12;  // OS/2 1.x: 16-bit sides, no compression
// An info header names its own size in its first field, and a size outside this list is refused
// instead of read on trust.
constexpr std::uint32_t kInfoHeaderSizes[] = {40, 52, 56, 64, 108, 124};
constexpr std::uint32_t kRgb = 0, kRle8 = 1, kRle4 = 2, kBitfields = 3, kAlphaBitfields = 6;

std::uint32_t u16_at(std::string_view bytes, std::size_t at) {
    return std::uint32_t(static_cast<unsigned char>(bytes[at])) |
           std::uint32_t(static_cast<unsigned char>(bytes[at + 1])) << 8U;
}

// Joins two little-endian halves: 36 00 00 00 gives 54. The callers check the length beforehand.
std::uint32_t u32_at(std::string_view bytes, std::size_t at) {
    return u16_at(bytes, at) | u16_at(bytes, at + 2) << 16U;
}

core::Unexpected<std::string> refused(std::string text) { return core::unexpected(std::move(text)); }

// Without this match a file could claim, say, RLE4 at 8 bits, and run_lengths_end would count its
// literal pixels wrongly.
bool depth_fits(int bits, std::uint32_t compression) {
    switch (compression) {
        case kRgb: return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
        case kRle8: return bits == 8;
        case kRle4: return bits == 4;
        case kBitfields:
        case kAlphaBitfields: return bits == 16 || bits == 32;
        default: return false;
    }
}

// Run-length data walked to its end-of-bitmap mark (0, 1); false when it runs off the end.
bool run_lengths_end(std::string_view bytes, std::size_t at, int bits) {
    while (at + 2 <= bytes.size()) {
        const auto count = static_cast<unsigned char>(bytes[at]);
        const auto code = static_cast<unsigned char>(bytes[at + 1]);
        at += 2;
        if (count != 0 || code == 0) continue;  // a run, or the end of a line
        if (code == 1) return true;
        if (code == 2) {  // a move right and down
            at += 2;
            continue;
        }
        // `code` pixels given one by one, padded to a 16-bit boundary.
        const std::size_t data = bits == 8 ? code : (std::size_t{code} + 1) / 2;
        // Literal data is padded to an even length. At 4 bits, 5 pixels take 3 bytes and one pad
        // byte, so the walk moves on by 4; at 8 bits they take 5 and one pad byte.
        at += data + (data & 1U);
    }
    return false;
}

}  // namespace

int BmpHeader::bands() const { return bits == 32 || compression == kRle8 || compression == kRle4 ? 4 : 3; }

core::Expected<BmpHeader, std::string> read_bmp_header(std::string_view bytes) {
    if (!is_bmp(bytes) || bytes.size() < kInfoHeaderAt + 4) return refused("The BMP file header is cut short.");
    const std::uint32_t info_size = u32_at(bytes, kInfoHeaderAt);
    // From here the field reads are in bounds: the 12-byte header reaches byte 26 and its last
    // field ends there, while the larger ones reach at least byte 54.
    if (bytes.size() < kInfoHeaderAt + std::size_t{info_size}) return refused("The BMP info header is cut short.");
    BmpHeader header;
    header.data_offset = u32_at(bytes, 10);
    if (info_size == kCoreHeaderBytes) {
        header.width = u16_at(bytes, 18);
        header.height = u16_at(bytes, 20);
        header.bits = static_cast<int>(u16_at(bytes, 24));
    } else if (std::find(std::begin(kInfoHeaderSizes), std::end(kInfoHeaderSizes), info_size) !=
               std::end(kInfoHeaderSizes)) {
        const auto width = static_cast<std::int32_t>(u32_at(bytes, 18));
        const auto height = static_cast<std::int32_t>(u32_at(bytes, 22));
        // INT32_MIN has no positive 32-bit counterpart, so it must be refused before std::abs
        // below.
        if (width <= 0 || height == 0 || height == INT32_MIN) return refused("The BMP declares no pixels.");
        header.width = static_cast<std::uint32_t>(width);
        header.height = static_cast<std::uint32_t>(std::abs(height));
        header.top_down = height < 0;
        header.bits = static_cast<int>(u16_at(bytes, 28));
        header.compression = u32_at(bytes, 30);
    } else {
        return refused("The BMP info header has an unknown size.");
    }
    if (header.width == 0 || header.height == 0) return refused("The BMP declares no pixels.");
    if (!depth_fits(header.bits, header.compression)) return refused("The BMP's depth or compression is not known.");
    // Run-length data is written bottom-up only.
    if (header.top_down && (header.compression == kRle8 || header.compression == kRle4))
        return refused("The BMP's depth or compression is not known.");
    if (header.data_offset < kInfoHeaderAt + info_size) return refused("The BMP's pixel data overlaps its header.");
    return header;
}

bool bmp_pixels_complete(std::string_view bytes, const BmpHeader& header) {
    // Guards the subtraction in the last line, which would wrap around for an offset beyond the
    // end.
    if (header.data_offset > bytes.size()) return false;
    if (header.compression == kRle8 || header.compression == kRle4)
        return run_lengths_end(bytes, header.data_offset, header.bits);
    // Rows padded to 32 bits.
    const std::uint64_t row = (std::uint64_t{header.width} * std::uint64_t(header.bits) + 31) / 32 * 4;
    // A row of 5 pixels at 24 bits is 120 bits, rounded up to 128, so 16 bytes. With sides below
    // 2^31 and at most 32 bits a pixel, the product still fits 64 bits.
    return std::uint64_t{header.height} * row <= bytes.size() - header.data_offset;
}

}  // namespace tervane::media
