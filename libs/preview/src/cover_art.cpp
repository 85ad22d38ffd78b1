/*
 * Finds the first non-empty picture embedded at the start of an MP3 or FLAC file. The signature
 * picks the walker: ID3 tags are followed frame by frame, FLAC metadata block by block. The result
 * is a view into the caller's bytes, which must outlive it. Frame, block and picture lengths are
 * cut to the bytes at hand, so a picture that runs past them comes back shortened.
 */
#include "tervane/preview/cover_art.hpp"

#include <algorithm>
#include <cstdint>

namespace tervane::preview {
namespace {

// Goes through an unsigned type, since a negative char would otherwise spread its sign bits over
// the values built from it.
std::uint8_t byte_at(std::string_view bytes, std::size_t at) { return static_cast<std::uint8_t>(bytes[at]); }

std::uint32_t big_endian(std::string_view bytes, std::size_t at, int length) {
    std::uint32_t value = 0;
    for (int i = 0; i < length; ++i) value = (value << 8) | byte_at(bytes, at + std::size_t(i));
    return value;
}

// Seven bits per byte, the top bit ignored: 00 00 02 01 gives 2 * 128 + 1 = 257.
std::uint32_t synchsafe(std::string_view bytes, std::size_t at) {
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i) value = (value << 7) | (byte_at(bytes, at + std::size_t(i)) & 0x7f);
    return value;
}

// Where the description that starts at `from` ends, past its terminator: one zero byte for
// encodings 0 and 3, two at an even distance from its start for 1 and 2; none without one.
std::optional<std::size_t> after_description(std::string_view data, std::size_t from, std::uint8_t encoding) {
    if (encoding == 1 || encoding == 2) {
        // Steps by whole two-byte units. In 41 00 00 00 the terminator is the pair at offset 2;
        // stopping at the zeros from offset 1 would leave a stray zero in front of the picture.
        for (std::size_t at = from; at + 1 < data.size(); at += 2)
            if (data[at] == 0 && data[at + 1] == 0) return at + 2;
        return std::nullopt;
    }
    const auto zero = data.find('\0', from);
    if (zero == std::string_view::npos) return std::nullopt;
    return zero + 1;
}

std::optional<std::string_view> apic_picture(std::string_view data) {
    if (data.size() <= 4) return std::nullopt;
    const std::uint8_t encoding = byte_at(data, 0);
    const auto mime_end = data.find('\0', 1);
    if (mime_end == std::string_view::npos) return std::nullopt;
    // For "image/png" the zero is at 10, the type at 11 and the description at 12. If the zero is
    // the last byte, this lands past the end, hence the check below.
    const std::size_t description = mime_end + 2;  // past the picture-type byte
    if (description > data.size()) return std::nullopt;
    const auto picture = after_description(data, description, encoding);
    if (!picture) return std::nullopt;
    return data.substr(*picture);
}

// Here the image format is three characters without a terminator, so the description has the fixed
// offset 5: one byte of encoding, three of format, one of picture type.
std::optional<std::string_view> pic_picture(std::string_view data) {
    if (data.size() <= 5) return std::nullopt;
    const std::uint8_t encoding = byte_at(data, 0);
    auto picture = after_description(data, 5, encoding);
    if (!picture) {
        if (encoding != 1 && encoding != 2) return std::nullopt;
        // With a two-byte encoding and no terminator, the data is taken as having no description.
        picture = 5;
    }
    return data.substr(*picture);
}

std::optional<std::string_view> id3_picture(std::string_view bytes) {
    const std::uint8_t version = byte_at(bytes, 3);
    const std::uint8_t flags = byte_at(bytes, 5);
    // The stored size leaves out the 10 header bytes, so they are added.
    const std::size_t end = std::min<std::size_t>(bytes.size(), std::size_t{10} + synchsafe(bytes, 6));
    const std::string_view tag = bytes.substr(0, end);
    std::size_t at = 10;
    // In version 4 the extended header's size includes its own four bytes: a size of 6 puts the
    // first frame at 16.
    if (version >= 4 && (flags & 0x40) && tag.size() >= 14) at = 10 + std::size_t{synchsafe(tag, 10)};
    const bool short_headers = version == 2;
    const std::size_t header = short_headers ? 6 : 10;
    while (at < tag.size() && at + header <= tag.size()) {
        // A zero where an identifier should start is padding, and no frames follow it.
        if (tag[at] == 0) return std::nullopt;
        const std::string_view id = tag.substr(at, short_headers ? 3 : 4);
        // The size field depends on the version: 00 00 02 01 is 513 in version 3 but 257 in
        // version 4.
        const std::uint32_t size = short_headers  ? big_endian(tag, at + 3, 3)
                                   : version >= 4 ? synchsafe(tag, at + 4)
                                                  : big_endian(tag, at + 4, 4);
        const std::size_t data_at = at + header;
        const std::string_view data = tag.substr(data_at, std::min<std::size_t>(size, tag.size() - data_at));
        if (data.empty()) return std::nullopt;
        const auto picture = id == "APIC" ? apic_picture(data) : id == "PIC" ? pic_picture(data) : std::nullopt;
        if (picture && !picture->empty()) return picture;
        at = data_at + data.size();
    }
    return std::nullopt;
}

std::optional<std::string_view> flac_picture(std::string_view bytes) {
    std::size_t at = 4;
    while (at + 4 <= bytes.size()) {
        const std::uint8_t first = byte_at(bytes, at);
        const std::uint32_t length = big_endian(bytes, at + 1, 3);
        const std::size_t data_at = at + 4;
        const std::string_view block = bytes.substr(data_at, std::min<std::size_t>(length, bytes.size() - data_at));
        if ((first & 0x7f) == 6 && block.size() > 8) {
            // type, MIME length and MIME, description length and description, four sizes, data.
            std::size_t field = 4;
            const auto skip_counted = [&]() -> bool {
                if (field + 4 > block.size()) return false;
                const std::uint32_t counted = big_endian(block, field, 4);
                // Compared by subtraction, which cannot wrap because the line above the read made
                // sure of the four length bytes.
                if (counted > block.size() - field - 4) return false;
                field += 4 + counted;
                return true;
            };
            if (!skip_counted() || !skip_counted() || field + 20 > block.size()) return std::nullopt;
            // Passes width, height, colour depth and colour count; the 20 bytes checked above also
            // cover the data length that follows.
            field += 16;
            const std::uint32_t data_length = big_endian(block, field, 4);
            field += 4;
            const std::string_view picture = block.substr(field,
                                                          std::min<std::size_t>(data_length, block.size() - field));
            if (!picture.empty()) return picture;
        }
        // The last-block flag is tested after the picture, so a picture in the final block is
        // still found.
        if (first & 0x80) return std::nullopt;
        at = data_at + block.size();
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string_view> embedded_cover_art(std::string_view head) {
    const std::string_view bytes = head.substr(0, std::min(head.size(), kCoverArtReadLimit));
    if (bytes.size() < 3) return std::nullopt;
    if (bytes.size() >= 10 && bytes.starts_with("ID3")) return id3_picture(bytes);
    if (bytes.starts_with("fLaC")) return flac_picture(bytes);
    return std::nullopt;
}

}  // namespace tervane::preview
