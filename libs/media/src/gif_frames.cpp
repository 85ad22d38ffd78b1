/*
 * Walks the blocks of a GIF without decompressing anything and compares each frame's rectangle
 * with the logical screen. The position moves from block to block, past colour tables and data
 * sub-blocks, until the trailer, the end of the data or the first block that does not fit.
 */
#include "gif_frames.hpp"

#include <cstddef>
#include <cstdint>

namespace tervane::media {
namespace {

constexpr std::size_t kHeaderBytes = 6;
constexpr std::size_t kScreenDescriptorBytes = 7;
constexpr std::size_t kImageDescriptorBytes = 9;
constexpr unsigned char kExtension = 0x21;
constexpr unsigned char kImage = 0x2C;
constexpr unsigned char kTrailer = 0x3B;
constexpr unsigned kColourTableFlag = 0x80;

std::uint32_t u16_at(std::string_view bytes, std::size_t at) {
    return std::uint32_t(static_cast<unsigned char>(bytes[at])) |
           std::uint32_t(static_cast<unsigned char>(bytes[at + 1])) << 8U;
}

// The low three bits give the table size as a power of two, with 3 bytes for each colour: 0x87
// means 3 << 8, so 768 bytes, and 0x80 means 6. Without the flag there is no table.
std::size_t colour_table_bytes(unsigned char packed) {
    return (packed & kColourTableFlag) != 0 ? std::size_t(3) << ((packed & 0x07U) + 1) : 0;
}

// Past a run of data sub-blocks (each a length byte, the last 0); npos when it runs off the end.
std::size_t skip_sub_blocks(std::string_view bytes, std::size_t at) {
    while (at < bytes.size()) {
        const auto length = static_cast<unsigned char>(bytes[at]);
        ++at;
        if (length == 0) return at;
        // This may step past the end; the loop test then stops the walk and npos is returned.
        at += length;
    }
    return std::string_view::npos;
}

}  // namespace

bool gif_frames_within_screen(std::string_view bytes) {
    std::size_t at = kHeaderBytes + kScreenDescriptorBytes;
    if (bytes.size() < at) return false;
    const std::uint32_t screen_width = u16_at(bytes, kHeaderBytes);
    const std::uint32_t screen_height = u16_at(bytes, kHeaderBytes + 2);
    at += colour_table_bytes(static_cast<unsigned char>(bytes[kHeaderBytes + 4]));
    while (at < bytes.size()) {
        const auto block = static_cast<unsigned char>(bytes[at]);
        if (block == kTrailer) return true;
        if (block == kExtension) {
            if (at + 2 > bytes.size()) return false;
            // Skips the introducer and the label, whatever the label is, since extensions all
            // carry their content in sub-blocks.
            at = skip_sub_blocks(bytes, at + 2);
        } else if (block == kImage) {
            if (at + 1 + kImageDescriptorBytes > bytes.size()) return false;
            const std::uint32_t left = u16_at(bytes, at + 1), top = u16_at(bytes, at + 3);
            const std::uint32_t width = u16_at(bytes, at + 5), height = u16_at(bytes, at + 7);
            // The fields are 16 bits wide, so their sums fit 32 bits and cannot wrap. A frame at
            // left 90 with width 20 fails on a screen 100 wide.
            if (left + width > screen_width || top + height > screen_height) return false;
            // The byte at `at + 9` is the last of the descriptor and tells whether a local colour
            // table follows.
            at += 1 + kImageDescriptorBytes + colour_table_bytes(static_cast<unsigned char>(bytes[at + 9]));
            // The LZW code size, then the image data.
            at = at < bytes.size() ? skip_sub_blocks(bytes, at + 1) : std::string_view::npos;
        } else {
            return false;
        }
        if (at == std::string_view::npos) return false;
    }
    // Data that ends without a trailer: what was read lies inside the screen.
    return true;
}

}  // namespace tervane::media
