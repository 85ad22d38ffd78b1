// BMP in the image codec: its header read here, the limits and the file's completeness checked
// before the handed-in reader sees it, and what that reader gives checked against the header.

#include <gtest/gtest.h>

#include "bmp_header.hpp"

#include "tervane/media/image_codec.hpp"
#include "tervane/testing/bmp_fixture.hpp"

namespace tervane::media {
namespace {

using test_support::bmp_fixture;

// A reader that counts its calls and gives the fixture's colours at the declared size.
struct CountingReader {
    int calls = 0;
    std::uint32_t wrong_width = 0;  // when set, the pixels come back this wide
    ForeignCodec codec() {
        // The lambda holds this, so the reader must outlive the codec made from it.
        return {.decode = [this](std::string_view, ImageSize declared) -> core::Expected<core::PixelRows, std::string> {
                    ++calls;
                    // With wrong_width set, the rows agree with themselves but not with the
                    // declared size.
                    core::PixelRows rows{wrong_width ? wrong_width : declared.width, declared.height, 3, {}};
                    for (std::uint32_t y = 0; y < rows.height; ++y)
                        for (std::uint32_t x = 0; x < rows.width; ++x) {
                            const auto c = test_support::bmp_fixture_colour(x, y);
                            rows.bytes += {char(c.red), char(c.green), char(c.blue)};
                        }
                    return rows;
                },
                .encode = [](const core::PixelRows& rows) -> core::Expected<std::string, std::string> {
                    // The result spells out the size of the rows it was given, so a test can tell
                    // what reached the writer: 3 × 2 gives BM3x2.
                    return "BM" + std::to_string(rows.width) + "x" + std::to_string(rows.height);
                }};
    }
};

// Writes four bytes, low byte first, into a copy. The depth at offset 28 is only two bytes wide,
// so setting it also clears the low half of the compression field at 30; cases that need both must
// set 28 first.
std::string with_le32(std::string bytes, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[at + std::size_t(i)] = static_cast<char>((value >> (8 * i)) & 0xff);
    return bytes;
}

// The offsets patched below are those of the BMP headers: 10 holds where the pixel data starts, 14
// the info header's size, 18 the width, 28 the bits per pixel and 30 the compression.
TEST(BmpImage, HeadersAreReadAndCheckedForTheirPixelData) {
    const std::string plain = bmp_fixture(3, 2, 24);
    struct Case {
        const char* name;
        std::string bytes;
        bool header;    // the header reads
        bool complete;  // and the file holds all its pixel data
        std::uint32_t width, height;
        int bands;
    };
    // One missing pixel byte leaves the header readable but the file incomplete. Thirty bytes end
    // inside the info header, which needs 14 + 40, and a data offset of 20 points into it.
    const Case cases[] = {
        {"24-bit bottom-up", plain, true, true, 3, 2, 3},
        {"24-bit top-down", bmp_fixture(3, 2, 24, true), true, true, 3, 2, 3},
        {"32-bit with alpha", bmp_fixture(3, 2, 32), true, true, 3, 2, 4},
        {"last row cut", plain.substr(0, plain.size() - 1), true, false, 3, 2, 3},
        {"info header cut", plain.substr(0, 30), false, false, 0, 0, 0},
        {"no width", with_le32(plain, 18, 0), false, false, 0, 0, 0},
        {"12-bit depth", with_le32(plain, 28, 12), false, false, 0, 0, 0},
        {"run-length top-down", with_le32(with_le32(bmp_fixture(3, 2, 24, true), 28, 8), 30, 1), false, false, 0, 0, 0},
        {"unknown info size", with_le32(plain, 14, 41), false, false, 0, 0, 0},
        {"data inside the header", with_le32(plain, 10, 20), false, false, 0, 0, 0},
    };
    for (const auto& c : cases) {
        const auto header = read_bmp_header(c.bytes);
        ASSERT_EQ(header.has_value(), c.header) << c.name;
        if (!header) continue;
        EXPECT_EQ(header->width, c.width) << c.name;
        EXPECT_EQ(header->height, c.height) << c.name;
        EXPECT_EQ(header->bands(), c.bands) << c.name;
        EXPECT_EQ(bmp_pixels_complete(c.bytes, *header), c.complete) << c.name;
    }
    // 8-bit run-length data: one run, the end of the line, then the end mark that a cut loses.
    std::string rle = with_le32(with_le32(with_le32(plain, 28, 8), 30, 1), 10, 54);
    rle.resize(54);
    // The bytes go in pairs: 03 01 paints three pixels with colour 1, 00 00 ends the line and 00
    // 01 ends the bitmap. Dropping the last two bytes keeps both rows of pixels, yet the file must
    // count as incomplete.
    rle += std::string("\x03\x01\x00\x00\x03\x01\x00\x01", 8);
    const auto header = read_bmp_header(rle).value();
    EXPECT_EQ(header.bands(), 4);
    EXPECT_TRUE(bmp_pixels_complete(rle, header));
    EXPECT_FALSE(bmp_pixels_complete(rle.substr(0, rle.size() - 2), header));
}

TEST(BmpImage, TheReaderSeesOnlyFilesWithinTheLimitsAndWhole) {
    CountingReader reader;
    const std::string plain = bmp_fixture(3, 2, 24);
    auto picture = decode_image(plain, ImageFormat::bmp, reader.codec());
    ASSERT_TRUE(picture) << picture.error().text;
    EXPECT_EQ(picture->width(), 3u);
    EXPECT_EQ(picture->bands(), 3);
    // Reading the size takes no reader, so the count checked below stays at one.
    EXPECT_EQ(read_image_size(plain, ImageFormat::bmp).value().height, 2u);

    struct Case {
        const char* name;
        std::string bytes;
        ImageFault fault;
    };
    // 20000 × 10001 is one row over the pixel bound; 10000 × 13422 RGBA is over the budget only.
    const Case refused[] = {
        {"too many pixels", with_le32(with_le32(plain, 18, 20000), 22, 10001), ImageFault::too_large},
        {"over the budget", with_le32(with_le32(bmp_fixture(3, 2, 32), 18, 10000), 22, 13422), ImageFault::decode},
        {"pixels cut", plain.substr(0, plain.size() - 4), ImageFault::decode},
        {"header cut", plain.substr(0, 20), ImageFault::header},
    };
    // The first case lacks most of its pixel data as well, so too_large shows that the pixel bound
    // is tested before completeness. The second has 134,220,000 pixels, under the bound of
    // 200,000,000, but needs 536,880,000 bytes at four a pixel.
    for (const auto& c : refused) {
        auto failed = decode_image(c.bytes, ImageFormat::bmp, reader.codec());
        ASSERT_FALSE(failed) << c.name;
        EXPECT_EQ(failed.error().fault, c.fault) << c.name << ": " << failed.error().text;
    }
    EXPECT_EQ(reader.calls, 1) << "no refused file reached the reader";

    EXPECT_EQ(decode_image(plain, ImageFormat::bmp).error().fault, ImageFault::header) << "no reader handed in";
    // The rows now come back 4 wide for a header that says 3, so the reader runs but its picture
    // is refused.
    reader.wrong_width = 4;
    EXPECT_EQ(decode_image(plain, ImageFormat::bmp, reader.codec()).error().fault, ImageFault::decode);
}

TEST(BmpImage, TheWriterGetsRgbRowsAndNoTransparencyIsLost) {
    CountingReader reader;
    const auto opaque = decode_image(bmp_fixture(3, 2, 24), ImageFormat::bmp, reader.codec()).value();
    EXPECT_EQ(encode_in_layout(opaque, ImageFormat::bmp, KeepMetadata::none, reader.codec()).value(), "BM3x2");
    EXPECT_FALSE(encode_in_layout(opaque, ImageFormat::bmp)) << "no writer handed in";
    Picture with_alpha;
    {
        // The opaque picture with an alpha band whose first pixel is transparent.
        core::PixelRows rows{2, 1, 4, std::string("\x01\x02\x03\x00\x04\x05\x06\xff", 8)};
        // The codec refers to rows, and both end with this block; with_alpha is used after that,
        // so the picture must hold pixels of its own.
        ForeignCodec rgba{.decode = [&rows](std::string_view,
                                            ImageSize) -> core::Expected<core::PixelRows, std::string> { return rows; },
                          .encode = {}};
        with_alpha = decode_image(bmp_fixture(2, 1, 32), ImageFormat::bmp, rgba).value();
    }
    EXPECT_TRUE(with_alpha.has_alpha());
    // A writer is handed in here, so the refusal comes from the transparent pixel and not from a
    // missing writer.
    const auto lossy = encode_in_layout(with_alpha, ImageFormat::bmp, KeepMetadata::none, reader.codec());
    ASSERT_FALSE(lossy);
    EXPECT_EQ(lossy.error(), "The BMP writer cannot keep transparent pixels.");
}

}  // namespace
}  // namespace tervane::media
