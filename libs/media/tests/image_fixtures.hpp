#pragma once
// Images the image-tool tests make: pixels laid out by hand and written by libvips' own savers,
// EXIF orientation segments and a PNG header written byte by byte.

#include <zlib.h>

#include "vips_session.hpp"

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "tervane/media/image_codec.hpp"

namespace tervane::media::test_images {

// Four solid quarters: red top left, green top right, blue bottom left, white bottom right; an
// alpha band (when there are 4 or 2 bands) is transparent on the left half.
inline Picture quarters(int width, int height, int bands = 3, int bits = 8) {
    start_vips();
    const int bytes = bits / 8;
    const int maximum = bits == 16 ? 65535 : 255;
    std::vector<unsigned char> pixels(std::size_t(width) * height * bands * bytes);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const int quarter = (y >= height / 2 ? 2 : 0) + (x >= width / 2 ? 1 : 0);
            const int rgb[4][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}};
            int values[4] = {rgb[quarter][0], rgb[quarter][1], rgb[quarter][2], x >= width / 2 ? 255 : 0};
            if (bands <= 2) values[1] = values[3];
            if (bands <= 2) values[0] = quarter * 80;
            for (int b = 0; b < bands; ++b) {
                const int value = values[b] * maximum / 255;
                unsigned char* at = &pixels[((std::size_t(y) * width + x) * bands + b) * bytes];
                if (bytes == 2) {
                    const auto v16 = static_cast<std::uint16_t>(value);
                    std::memcpy(at, &v16, 2);
                } else {
                    *at = static_cast<unsigned char>(value);
                }
            }
        }
    }
    VipsImage* image = vips_image_new_from_memory_copy(pixels.data(), pixels.size(), width, height, bands,
                                                       bits == 16 ? VIPS_FORMAT_USHORT : VIPS_FORMAT_UCHAR);
    image->Type = bands >= 3 ? (bits == 16 ? VIPS_INTERPRETATION_RGB16 : VIPS_INTERPRETATION_sRGB)
                             : (bits == 16 ? VIPS_INTERPRETATION_GREY16 : VIPS_INTERPRETATION_B_W);
    return Picture::adopt(image);
}

inline std::string saved(int status, void* buffer, std::size_t size) {
    std::string bytes = status == 0 ? std::string(static_cast<const char*>(buffer), size) : std::string();
    g_free(buffer);
    return bytes;
}

inline std::string png(const Picture& picture) {
    void* buffer = nullptr;
    std::size_t size = 0;
    const int status = vips_pngsave_buffer(vips_of(picture), &buffer, &size, nullptr);
    return saved(status, buffer, size);
}

inline std::string gif(const Picture& picture) {
    void* buffer = nullptr;
    std::size_t size = 0;
    {
        const int status = vips_gifsave_buffer(vips_of(picture), &buffer, &size, nullptr);
        return saved(status, buffer, size);
    }
}

inline std::string tiff(const Picture& picture) {
    void* buffer = nullptr;
    std::size_t size = 0;
    {
        const int status = vips_tiffsave_buffer(vips_of(picture), &buffer, &size, nullptr);
        return saved(status, buffer, size);
    }
}

inline std::string lossy_webp(const Picture& picture) {
    void* buffer = nullptr;
    std::size_t size = 0;
    {
        const int status = vips_webpsave_buffer(vips_of(picture), &buffer, &size, "Q", 80, nullptr);
        return saved(status, buffer, size);
    }
}

inline std::string jpeg(const Picture& picture) {
    void* buffer = nullptr;
    std::size_t size = 0;
    {
        const int status = vips_jpegsave_buffer(vips_of(picture), &buffer, &size, "Q", 95, nullptr);
        return saved(status, buffer, size);
    }
}

// The JPEG with an APP1 Exif segment of one IFD entry, Orientation = value, right after SOI.
inline std::string with_orientation(const std::string& jpeg_bytes, std::uint16_t value) {
    const std::string tiff_part = std::string("II*\0\x08\0\0\0", 8) + std::string("\x01\0", 2) +
                                  std::string("\x12\x01\x03\0\x01\0\0\0", 8) +
                                  std::string{char(value & 0xff), char(value >> 8), 0, 0} + std::string(4, '\0');
    const std::string payload = std::string("Exif\0\0", 6) + tiff_part;
    const std::size_t length = payload.size() + 2;
    const std::string segment = std::string("\xff\xe1", 2) + std::string{char(length >> 8), char(length & 0xff)} +
                                payload;
    return jpeg_bytes.substr(0, 2) + segment + jpeg_bytes.substr(2);
}

inline void put_be32(std::string& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(char((value >> shift) & 0xff));
}

inline void put_chunk(std::string& out, std::string_view type, std::string_view data) {
    const std::string chunk = std::string(type) + std::string(data);
    put_be32(out, static_cast<std::uint32_t>(data.size()));
    out += chunk;
    put_be32(out, static_cast<std::uint32_t>(
                      crc32(0, reinterpret_cast<const Bytef*>(chunk.data()), static_cast<uInt>(chunk.size()))));
}

// A PNG whose IHDR declares the size (8-bit, colour type given) and whose one IDAT holds the
// start of a zlib stream only: its header reads, its pixels never decode.
inline std::string png_header_only(std::uint32_t width, std::uint32_t height, int colour_type = 0) {
    std::string header;
    put_be32(header, width);
    put_be32(header, height);
    header += std::string{8, char(colour_type), 0, 0, 0};
    std::string out("\x89PNG\r\n\x1a\n", 8);
    put_chunk(out, "IHDR", header);
    put_chunk(out, "IDAT", std::string_view("\x78\x9c\x62\x60", 4));
    put_chunk(out, "IEND", "");
    return out;
}

// The decoded pixels of a picture, band by band, row by row.
inline std::string pixels_of(const Picture& picture) {
    std::size_t size = 0;
    void* memory = vips_image_write_to_memory(vips_of(picture), &size);
    std::string bytes(static_cast<const char*>(memory), size);
    g_free(memory);
    return bytes;
}

// The first bands' values of the pixel at x, y, as 0 … 255.
inline std::vector<int> pixel_at(const Picture& picture, std::uint32_t x, std::uint32_t y) {
    double* values = nullptr;
    int count = 0;
    std::vector<int> out;
    if (vips_getpoint(vips_of(picture), &values, &count, int(x), int(y), nullptr) != 0) return out;
    for (int i = 0; i < count; ++i) out.push_back(static_cast<int>(values[i]));
    g_free(values);
    return out;
}

}  // namespace tervane::media::test_images
