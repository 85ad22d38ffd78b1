#pragma once
// BMP files written byte by byte: 24-bit with a plain info header, 32-bit with a V4 header whose
// masks give an alpha channel; rows bottom-up or top-down, each padded to four bytes.

#include <cstdint>
#include <string>

namespace tervane::test_support {

struct BmpColour {
    std::uint8_t red, green, blue, alpha;
};

// Every pixel differs: red by column, green by row; the first column is transparent.
inline BmpColour bmp_fixture_colour(std::uint32_t x, std::uint32_t y) {
    return {std::uint8_t(10 + 40 * x), std::uint8_t(20 + 60 * y), 100, std::uint8_t(x == 0 ? 0 : 255)};
}

inline void put_bmp_le(std::string& out, std::uint32_t value, int bytes = 4) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xff));
}

inline std::string bmp_fixture(std::uint32_t width, std::uint32_t height, int bits, bool top_down = false) {
    const bool v4 = bits == 32;
    const std::uint32_t info_size = v4 ? 108 : 40;
    const std::uint32_t row = (width * std::uint32_t(bits) / 8 + 3) / 4 * 4;
    std::string pixels;
    for (std::uint32_t r = 0; r < height; ++r) {
        const std::uint32_t y = top_down ? r : height - 1 - r;
        std::string line;
        for (std::uint32_t x = 0; x < width; ++x) {
            const BmpColour c = bmp_fixture_colour(x, y);
            line += {char(c.blue), char(c.green), char(c.red)};
            if (v4) line.push_back(char(c.alpha));
        }
        line.resize(row, '\0');
        pixels += line;
    }
    std::string info;
    put_bmp_le(info, info_size);
    put_bmp_le(info, width);
    put_bmp_le(info, top_down ? std::uint32_t(-std::int64_t(height)) : height);
    put_bmp_le(info, 1, 2);
    put_bmp_le(info, std::uint32_t(bits), 2);
    put_bmp_le(info, v4 ? 3 : 0);  // bit fields, or plain rows
    put_bmp_le(info, static_cast<std::uint32_t>(pixels.size()));
    for (int i = 0; i < 4; ++i) put_bmp_le(info, 0);  // resolution and palette
    if (v4) {
        for (const std::uint32_t mask : {0x00ff0000U, 0x0000ff00U, 0x000000ffU, 0xff000000U}) put_bmp_le(info, mask);
        put_bmp_le(info, 0x73524742);  // "sRGB"
        info.resize(info_size, '\0');
    }
    std::string file = "BM";
    put_bmp_le(file, static_cast<std::uint32_t>(14 + info.size() + pixels.size()));
    put_bmp_le(file, 0);
    put_bmp_le(file, 14 + info_size);
    return file + info + pixels;
}

}  // namespace tervane::test_support
