#pragma once
// PNG files written chunk by chunk, so that a test can declare what the pixels never hold: a
// pixel bomb is a few hundred bytes whose header claims 60000 × 60000.

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

namespace tervane::test_support {

inline std::uint32_t png_crc32(std::string_view bytes) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (const char c : bytes) {
        crc ^= static_cast<unsigned char>(c);
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

inline void put_png_be32(std::string& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>((value >> shift) & 0xff));
}

inline void put_png_chunk(std::string& png, std::string_view type, std::string_view data) {
    put_png_be32(png, static_cast<std::uint32_t>(data.size()));
    const std::string typed = std::string(type) + std::string(data);
    png += typed;
    put_png_be32(png, png_crc32(typed));
}

// An 8-bit RGBA PNG declaring width × height, with a tiny, far too short image stream.
inline std::string declared_size_png(std::uint32_t width, std::uint32_t height) {
    std::string png = "\x89PNG\r\n\x1a\n";
    std::string header;
    put_png_be32(header, width);
    put_png_be32(header, height);
    header += std::string("\x08\x06\x00\x00\x00", 5);
    put_png_chunk(png, "IHDR", header);
    put_png_chunk(png, "IDAT", std::string("\x78\x9c\x03\x00\x00\x00\x00\x01", 8));
    put_png_chunk(png, "IEND", "");
    return png;
}

inline std::string pixel_bomb_png() { return declared_size_png(60000, 60000); }

// A real 8-bit RGBA PNG of one colour, its image data in stored (uncompressed) deflate blocks.
inline std::string solid_png(std::uint32_t width, std::uint32_t height, std::uint32_t rgba) {
    std::string raw;
    for (std::uint32_t y = 0; y < height; ++y) {
        raw.push_back('\0');  // no filter
        for (std::uint32_t x = 0; x < width; ++x) put_png_be32(raw, rgba);
    }
    std::string zlib = "\x78\x01";
    for (std::size_t at = 0; at < raw.size() || at == 0; at += 65535) {
        const std::size_t length = std::min<std::size_t>(65535, raw.size() - at);
        zlib.push_back(at + length >= raw.size() ? '\x01' : '\x00');
        zlib.push_back(static_cast<char>(length & 0xff));
        zlib.push_back(static_cast<char>(length >> 8));
        zlib.push_back(static_cast<char>(~length & 0xff));
        zlib.push_back(static_cast<char>((~length >> 8) & 0xff));
        zlib += raw.substr(at, length);
        if (raw.empty()) break;
    }
    std::uint32_t a = 1;
    std::uint32_t b = 0;
    for (const char c : raw) {
        a = (a + static_cast<unsigned char>(c)) % 65521;
        b = (b + a) % 65521;
    }
    put_png_be32(zlib, (b << 16) | a);
    std::string png = "\x89PNG\r\n\x1a\n";
    std::string header;
    put_png_be32(header, width);
    put_png_be32(header, height);
    header += std::string("\x08\x06\x00\x00\x00", 5);
    put_png_chunk(png, "IHDR", header);
    put_png_chunk(png, "IDAT", zlib);
    put_png_chunk(png, "IEND", "");
    return png;
}

}  // namespace tervane::test_support
