// PNG encoding: what is written reads back as the same pixels and text chunks; incomplete images
// are refused.

#include <png.h>

#include <cstring>
#include <limits>

#include <gtest/gtest.h>

#include "tervane/media/png_encode.hpp"

namespace tervane::media {
namespace {

// Encodes a small image, decodes the bytes with libpng and compares pixels and texts with what
// went in. decode walks the same bytes twice, because the simplified API gives the pixels but not
// the text chunks, and Decoded joins both halves. The second test passes images whose buffer does
// not fit their size and expects InvalidInput.
struct Decoded {
    RgbaImage image;
    PngTexts texts;
};

Decoded decode(const std::string& png) {
    png_image reader;
    std::memset(&reader, 0, sizeof reader);
    reader.version = PNG_IMAGE_VERSION;
    Decoded decoded;
    EXPECT_TRUE(png_image_begin_read_from_memory(&reader, png.data(), png.size()));
    // Set after the header was read, which fills in the file's own format, and before
    // PNG_IMAGE_SIZE, which depends on it: four bytes for each pixel.
    reader.format = PNG_FORMAT_RGBA;
    decoded.image.width = reader.width;
    decoded.image.height = reader.height;
    decoded.image.pixels.resize(PNG_IMAGE_SIZE(reader));
    EXPECT_TRUE(png_image_finish_read(&reader, nullptr, decoded.image.pixels.data(), 0, nullptr));
    // The text chunks through the full reader.
    png_structp png_read = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png_read);
    struct Source {
        const std::string* bytes;
        std::size_t at = 0;
    } source{&png};
    // libpng takes a plain function pointer, so the lambda captures nothing and finds its position
    // through the io pointer.
    png_set_read_fn(png_read, &source, [](png_structp p, png_bytep out, png_size_t length) {
        auto* s = static_cast<Source*>(png_get_io_ptr(p));
        std::memcpy(out, s->bytes->data() + s->at, length);
        s->at += length;
    });
    png_read_png(png_read, info, PNG_TRANSFORM_IDENTITY, nullptr);
    png_textp texts = nullptr;
    const int count = png_get_text(png_read, info, &texts, nullptr);
    // The strings belong to info, so they are copied before it is destroyed.
    for (int i = 0; i < count; ++i) decoded.texts.emplace_back(texts[i].key, texts[i].text);
    png_destroy_read_struct(&png_read, &info, nullptr);
    return decoded;
}

TEST(PngEncode, RoundTripsPixelsAndTexts) {
    RgbaImage image{{}, 3, 2};
    // 3 × 2 pixels of 4 bytes make 24; the largest value, 230, still fits a byte.
    for (std::uint8_t i = 0; i < 24; ++i) image.pixels.push_back(static_cast<std::uint8_t>(i * 10));
    const PngTexts texts = {{"Thumb::URI", "file:///a%20b.png"}, {"Thumb::MTime", "12"}};
    const auto png = encode_rgba_png(image, texts);
    ASSERT_TRUE(png) << png.error().message;
    EXPECT_TRUE(png->starts_with("\x89PNG\r\n\x1a\n"));
    const Decoded decoded = decode(*png);
    EXPECT_EQ(decoded.image, image);
    EXPECT_EQ(decoded.texts, texts);
}

TEST(PngEncode, RefusesIncompleteImages) {
    // A 2 × 2 image needs 16 bytes, so 15 and 17 miss by one either way. The last size times 4
    // exceeds 64 bits.
    const RgbaImage refused[] = {
        {{}, 0, 0},
        {std::vector<std::uint8_t>(4), 0, 1},
        {std::vector<std::uint8_t>(15), 2, 2},
        {std::vector<std::uint8_t>(17), 2, 2},
        {{}, std::numeric_limits<std::uint32_t>::max(), std::numeric_limits<std::uint32_t>::max()},
    };
    for (const auto& image : refused) {
        const auto png = encode_rgba_png(image);
        ASSERT_FALSE(png);
        EXPECT_EQ(png.error().code, core::ErrorCode::InvalidInput);
    }
}

}  // namespace
}  // namespace tervane::media
