// The subsampled YCbCr layout told apart from other TIFF files, sound or damaged.

#include "tervane/media/tiff_layout.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace tervane::media {
namespace {

// A little-endian TIFF whose first directory holds these SHORT entries (tag, first, second).
std::string tiff_with(const std::vector<std::tuple<std::uint16_t, std::uint16_t, std::uint16_t>>& entries) {
    std::string out("II\x2a\x00\x08\x00\x00\x00", 8);
    const auto u16 = [&](std::uint16_t v) {
        out += static_cast<char>(v & 0xFF);
        out += static_cast<char>(v >> 8);
    };
    u16(static_cast<std::uint16_t>(entries.size()));
    for (const auto& [tag, first, second] : entries) {
        u16(tag);
        u16(3);  // SHORT
        u16(second == 0 ? 1 : 2);
        u16(0);
        u16(first);
        u16(second);
    }
    out.append(4, '\0');
    return out;
}

TEST(TiffLayout, SubsampledYCbCrWithoutJpegIsTheUnsupportedLayout) {
    const std::pair<std::string, bool> cases[] = {
        {tiff_with({{262, 6, 0}, {530, 2, 2}}), true},
        {tiff_with({{259, 1, 0}, {262, 6, 0}}), true},  // no subsampling tag: 2 × 2
        {tiff_with({{262, 6, 0}, {530, 2, 1}}), true},
        {tiff_with({{262, 6, 0}, {530, 1, 1}}), false},
        {tiff_with({{259, 7, 0}, {262, 6, 0}, {530, 2, 2}}), false},   // JPEG undoes it itself
        {tiff_with({{262, 2, 0}}), false},                             // RGB
        {tiff_with({{262, 6, 0}, {530, 2, 2}}).substr(0, 20), false},  // cut inside the directory
        {"II\x2a\x00\xff\xff\xff\x7f", false},
        {"not a tiff", false},
    };
    for (const auto& [bytes, expected] : cases) EXPECT_EQ(is_subsampled_ycbcr_tiff(bytes), expected) << bytes.size();
    std::string big_endian("MM\x00\x2a\x00\x00\x00\x08\x00\x01\x01\x06\x00\x03\x00\x00\x00\x01\x00\x06\x00\x00", 22);
    EXPECT_TRUE(is_subsampled_ycbcr_tiff(big_endian));
}

}  // namespace
}  // namespace tervane::media
