/*
 * Walks the first directory of a TIFF to tell whether its pixels are YCbCr with reduced chroma
 * that no JPEG codec expands. Other formats and truncated directories answer false, which leaves
 * the verdict to the decoder that decode_loaded_image calls next.
 */
#include "tervane/media/tiff_layout.hpp"

#include <cstdint>
#include <optional>

#include "tervane/core/byte_view.hpp"

namespace tervane::media {
namespace {

constexpr std::uint16_t kCompressionTag = 259;
constexpr std::uint16_t kPhotometricTag = 262;
constexpr std::uint16_t kSubSamplingTag = 530;
constexpr std::uint16_t kPhotometricYCbCr = 6;
// Old-style and new-style JPEG: the codec itself undoes the subsampling.
constexpr std::uint16_t kOldJpeg = 6;
constexpr std::uint16_t kJpeg = 7;
constexpr std::size_t kEntryBytes = 12;

}  // namespace

bool is_subsampled_ycbcr_tiff(std::string_view bytes) {
    // The length is given explicitly because the signatures contain a zero byte, where a plain
    // literal would be cut off.
    const bool little = bytes.starts_with(std::string_view("II\x2a\x00", 4));
    if (!little && !bytes.starts_with(std::string_view("MM\x00\x2a", 4))) return false;
    const core::ByteView tiff(bytes);
    // The offset of the first directory is at byte 4, and the directory opens with its entry
    // count.
    const auto ifd = tiff.u32(4, little);
    const auto count = ifd ? tiff.u16(*ifd, little) : std::nullopt;
    if (!count) return false;
    // Compression 1, meaning none, is what TIFF assumes when the tag is absent.
    std::uint32_t photometric = 0, compression = 1;
    // Absent, the subsampling is 2 × 2.
    std::uint32_t horizontal = 2, vertical = 2;
    for (std::uint32_t i = 0; i < *count; ++i) {
        // Entries follow the two-byte count. With the directory at 8, entry 2 starts at 8 + 2 + 24
        // = 34 and its value at 42. The 64-bit sum cannot wrap for a large offset.
        const std::uint64_t entry = std::uint64_t{*ifd} + 2 + std::uint64_t{i} * kEntryBytes;
        const auto tag = tiff.u16(entry, little);
        if (!tag) return false;
        // Every value read here is one or two SHORTs, kept in the entry itself.
        if (*tag == kPhotometricTag) photometric = tiff.u16(entry + 8, little).value_or(0);
        if (*tag == kCompressionTag) compression = tiff.u16(entry + 8, little).value_or(0);
        if (*tag == kSubSamplingTag) {
            horizontal = tiff.u16(entry + 8, little).value_or(0);
            vertical = tiff.u16(entry + 10, little).value_or(0);
        }
    }
    if (photometric != kPhotometricYCbCr || compression == kOldJpeg || compression == kJpeg) return false;
    // Factors of 1 × 1 mean full chroma; 2 × 1 is already subsampled.
    return horizontal > 1 || vertical > 1;
}

}  // namespace tervane::media
