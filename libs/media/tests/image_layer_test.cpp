// The image layer: fitting sizes, decoding only through the allowed loaders, refusing a pixel
// bomb from its header and damaged data as the codec does, and drawing tiles.

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "tervane/media/image_layer.hpp"
#include "tervane/media/image_tools.hpp"
#include "tervane/media/png_encode.hpp"
#include "tervane/testing/png_fixture.hpp"
#include "tervane/testing/temp_dir.hpp"

namespace tervane::media {
namespace {

namespace fs = std::filesystem;

RgbaImage solid(std::uint32_t width, std::uint32_t height, std::uint8_t red, std::uint8_t alpha = 255) {
    RgbaImage image{{}, width, height};
    for (std::uint32_t i = 0; i < width * height; ++i) image.pixels.insert(image.pixels.end(), {red, 0, 0, alpha});
    return image;
}

std::string written(const fs::path& file, const std::string& bytes) {
    // The stream is a temporary that closes at the end of this statement, so the file is whole
    // before its path is handed on.
    std::ofstream(file, std::ios::binary) << bytes;
    return file.string();
}

TEST(ImageLayer, FittedSizes) {
    const struct {
        std::uint32_t width, height, edge, fitted_width, fitted_height;
    } cases[] = {
        {1000, 10, 256, 256, 3}, {16, 16, 256, 256, 256},   {3000, 2000, 256, 256, 171},
        {10, 1000, 32, 1, 32},   {300, 300, 128, 128, 128}, {1, 5000, 512, 1, 512},
    };
    // The long side becomes the edge and the short one is rounded: 10 × 256 / 1000 = 2.56 gives 3,
    // and 2000 × 256 / 3000 = 170.7 gives 171. A side that would round to 0, such as 10 × 32 /
    // 1000 = 0.32, stays at 1.
    for (const auto& c : cases)
        EXPECT_EQ(fitted_size(c.width, c.height, c.edge), std::pair(c.fitted_width, c.fitted_height))
            << c.width << "x" << c.height << " in " << c.edge;
}

TEST(ImageLayer, DecodesAndFitsPngsEnlargingSmallOnes) {
    test_support::TempDir dir{"tervane-image-layer"};
    const auto small = written(dir.path() / "small [1].png", encode_rgba_png(solid(16, 16, 200)).value());
    const auto wide = written(dir.path() / "wide.png", encode_rgba_png(solid(1000, 10, 9)).value());

    // Enlarging a single colour must not fade it at the border: the corner keeps its red and stays
    // opaque.
    const auto enlarged = decode_image_file(small, 256).value();
    EXPECT_EQ(std::pair(enlarged.width, enlarged.height), std::pair(256u, 256u));
    EXPECT_EQ(enlarged.pixels[0], 200);
    EXPECT_EQ(enlarged.pixels[3], 255);
    const auto narrow = decode_image_file(wide, 256).value();
    EXPECT_EQ(std::pair(narrow.width, narrow.height), std::pair(256u, 3u));
    const auto from_bytes = decode_image_bytes(encode_rgba_png(solid(16, 16, 1)).value(), 16).value();
    EXPECT_EQ(from_bytes, solid(16, 16, 1)) << "an image of exactly the edge stays as it is";
}

TEST(ImageLayer, RefusesPixelBombsAndBlockedOrBrokenFormats) {
    test_support::TempDir dir{"tervane-image-layer"};
    const auto started = std::chrono::steady_clock::now();
    // The size in the header must be enough to refuse the file before its pixels are decoded; the
    // clock below would show it otherwise.
    const auto bomb = decode_image_file(written(dir.path() / "bomb.png", test_support::pixel_bomb_png()), 256);
    ASSERT_FALSE(bomb);
    EXPECT_EQ(bomb.error().code, core::ErrorCode::InvalidInput);
    // Decoding its pixels would take minutes, or memory it cannot have.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(10));
    EXPECT_FALSE(decode_image_bytes(test_support::pixel_bomb_png(), 256));

    // A portable pixmap is a format libvips reads, but not one of the allowed loaders.
    const std::string ppm = "P6\n2 2\n255\n" + std::string(12, '\x7f');
    // The 12 bytes are all that a 2 × 2 RGB pixmap needs, so it is refused for its format and not
    // for missing data.
    EXPECT_FALSE(decode_image_file(written(dir.path() / "a.ppm", ppm), 32));
    // Twenty bytes hold the signature (8), the chunk's length and type (4 + 4) and the width (4),
    // so the header stops before the height.
    EXPECT_FALSE(decode_image_file(written(dir.path() / "cut.png", test_support::pixel_bomb_png().substr(0, 20)), 32));
    EXPECT_FALSE(decode_image_file((dir.path() / "missing.png").string(), 32));
}

// A 2 × 2 24-bit BMP, rows bottom-up, each padded to four bytes.
std::string bmp(std::int32_t width, std::int32_t height, std::string_view pixels) {
    const auto le32 = [](std::uint32_t value) {
        std::string out;
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xff));
        return out;
    };
    // Ten fields of four bytes make the 40 that the first one states. Planes and depth share one
    // field: 1 plane and 0x18 = 24 bits, with the length given because the literal holds zero
    // bytes. A negative height keeps its bits through the cast.
    const std::string info = le32(40) + le32(static_cast<std::uint32_t>(width)) +
                             le32(static_cast<std::uint32_t>(height)) + std::string("\x01\x00\x18\x00", 4) + le32(0) +
                             le32(static_cast<std::uint32_t>(pixels.size())) + le32(2835) + le32(2835) + le32(0) +
                             le32(0);
    return "BM" + le32(static_cast<std::uint32_t>(14 + info.size() + pixels.size())) + le32(0) + le32(54) + info +
           std::string(pixels);
}

TEST(ImageLayer, BmpSizesAreReadButNotTheirPixels) {
    const std::string pixels(16, '\0');
    // A negative height marks rows stored top-down and is reported as 3. Three rows of 8 bytes
    // would need 24, yet 16 do here because the probe needs only the header.
    const auto header = probe_image_bytes(bmp(2, -3, pixels)).value();
    EXPECT_EQ(std::pair(header.width, header.height), std::pair(2u, 3u));
    EXPECT_FALSE(decodes_in_process(bmp(2, 2, pixels)));
    EXPECT_FALSE(decode_image_bytes(bmp(2, 2, pixels), 64));
    EXPECT_FALSE(probe_image_bytes(bmp(0, 2, pixels)));
}

TEST(ImageLayer, DamagedDataIsRefusedAsTheCodecRefusesIt) {
    // The values wrap at 256, as 7 × 37 = 259 becomes 3, so neighbouring pixels differ and the
    // file has enough pixel data for the cut below to fall inside it.
    RgbaImage noisy{{}, 64, 64};
    for (std::uint32_t i = 0; i < 64 * 64; ++i)
        noisy.pixels.insert(noisy.pixels.end(), {std::uint8_t(i * 37), std::uint8_t(i * 91), std::uint8_t(i), 255});
    const std::string png = encode_rgba_png(noisy).value();
    // A 6 × 4 screen whose second frame says it lies at 63777, 1284.
    const std::string gif = decode_base64_strict(
                                "R0lGODlhBgAEAIIAAEdwTAAA//////8AAAD/AAAAAAAAAAAAACH/C05FVFNDQVBFMi4wAwEAAAAsIfkE"
                                "BQAAAAAsAAAAAAYAQQAAAws4SqzDJEhBZaAiAQA7")
                                .value();
    // The whole PNG decodes, so the refusal of its shortened copy is due to the cut.
    ASSERT_TRUE(decode_image_bytes(png, 32));
    const std::pair<const char*, std::string> damaged[] = {
        {"a PNG cut inside its pixels", png.substr(0, png.size() * 3 / 5)},
        {"a GIF frame outside its screen", gif},
    };
    for (const auto& [name, bytes] : damaged) {
        const auto refused = decode_image_bytes(bytes, 32);
        ASSERT_FALSE(refused) << name;
        EXPECT_EQ(refused.error().message, "The image cannot be decoded.") << name;
    }
}

TEST(ImageLayer, ResizesExactlyAndBlendsSourceOver) {
    // 4 × 2 becomes 8 × 8: the proportions are given up, unlike with fitted_size.
    const auto resized = resize_exact(solid(4, 2, 100), 8, 8).value();
    EXPECT_EQ(std::pair(resized.width, resized.height), std::pair(8u, 8u));
    EXPECT_EQ(resized.pixels[0], 100);

    RgbaImage canvas = solid(4, 4, 0, 0);
    // Covers columns and rows 2 and 3 of the canvas, so pixel 0, 0 keeps alpha 0 while pixel 3, 3
    // turns opaque red.
    blend_over(canvas, solid(2, 2, 255), 2, 2);
    blend_over(canvas, solid(3, 3, 10, 0), 0, 0);  // fully transparent: nothing changes
    EXPECT_EQ(canvas.pixels[0 * 4 + 3], 0);
    const std::size_t bottom_right = (3 * 4 + 3) * 4;
    EXPECT_EQ(canvas.pixels[bottom_right], 255);
    EXPECT_EQ(canvas.pixels[bottom_right + 3], 255);
    // At 3, 3 just one pixel of the 8 × 8 tile lies on the 4 × 4 canvas; the rest must be skipped,
    // not written past the canvas' rows.
    blend_over(canvas, solid(8, 8, 50), 3, 3);  // cut at the canvas' edge
    EXPECT_EQ(canvas.pixels[bottom_right], 50);
}

}  // namespace
}  // namespace tervane::media
