// BMP through GdkPixbuf's BMP module: rows in either order and an alpha channel read as they
// are, a file read as another size than the caller checked refused, and RGB rows written back.

#include <algorithm>

#include <gtest/gtest.h>

#include "tervane/platform/bmp_codec.hpp"
#include "tervane/testing/bmp_fixture.hpp"

namespace tervane::platform {
namespace {

using test_support::bmp_fixture;

// Reads one pixel from rows that lie end to end without padding. In an RGB image 3 wide, pixel (1,
// 1) starts at (1 * 3 + 1) * 3 = 12. The cast through unsigned char keeps 0xff at 255, where a
// signed char would give -1.
std::vector<int> pixel(const core::PixelRows& rows, std::uint32_t x, std::uint32_t y) {
    const std::size_t at = (std::size_t{y} * rows.width + x) * std::size_t(rows.channels);
    std::vector<int> out(std::size_t(rows.channels));
    std::transform(rows.bytes.begin() + std::ptrdiff_t(at), rows.bytes.begin() + std::ptrdiff_t(at + out.size()),
                   out.begin(), [](char c) { return int(static_cast<unsigned char>(c)); });
    return out;
}

TEST(PixbufBmp, RowsInEitherOrderAndAlphaAreReadAsTheyAre) {
    struct Case {
        const char* name;
        int bits;
        bool top_down;
        int channels;
    };
    // At 24 bits a row of 3 pixels takes 9 bytes, which BMP pads to 12, so leftover padding would
    // shift the second row. Unequal sides also expose swapped axes.
    const Case cases[] = {
        {"24-bit bottom-up", 24, false, 3}, {"24-bit top-down", 24, true, 3}, {"32-bit", 32, false, 4}};
    for (const auto& c : cases) {
        const auto rows = decode_bmp(bmp_fixture(3, 2, c.bits, c.top_down), 3, 2);
        ASSERT_TRUE(rows) << c.name << ": " << rows.error();
        ASSERT_EQ(rows->channels, c.channels) << c.name;
        for (std::uint32_t y = 0; y < 2; ++y)
            for (std::uint32_t x = 0; x < 3; ++x) {
                const auto colour = test_support::bmp_fixture_colour(x, y);
                std::vector<int> expected{colour.red, colour.green, colour.blue};
                if (c.channels == 4) expected.push_back(colour.alpha);
                EXPECT_EQ(pixel(*rows, x, y), expected) << c.name << " at " << x << "," << y;
            }
    }
}

TEST(PixbufBmp, AnotherSizeThanTheCheckedOneIsRefusedAndRgbRowsAreWritten) {
    const std::string file = bmp_fixture(3, 2, 24);
    // The file itself is good; only the height passed in differs from its header.
    EXPECT_FALSE(decode_bmp(file, 3, 1));
    EXPECT_FALSE(decode_bmp("BM not a bitmap", 3, 2));

    const auto rows = decode_bmp(file, 3, 2).value();
    const auto written = encode_bmp(rows);
    ASSERT_TRUE(written) << written.error();
    // Compares pixels after a round trip, since the written file need not equal the original byte
    // for byte.
    EXPECT_EQ(decode_bmp(*written, 3, 2).value().bytes, rows.bytes);
    EXPECT_FALSE(encode_bmp(decode_bmp(bmp_fixture(3, 2, 32), 3, 2).value())) << "RGBA rows";
}

}  // namespace
}  // namespace tervane::platform
