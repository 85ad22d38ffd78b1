// Icons as data URLs: the size clamp and key, the 600-path cap, misses remembered, and the
// count-bounded cache's use order.

#include <gtest/gtest.h>

#include "tervane/preview/native_icons.hpp"

namespace tervane::preview {
namespace {

// One opaque RGBA pixel. The byte count has to be width * height * 4, which the "/broken" source
// below does not keep.
media::RgbaImage pixel() { return {{1, 2, 3, 255}, 1, 1}; }

TEST(NativeIcons, ClampsKeysAndCachesMisses) {
    struct Clamp {
        std::uint32_t asked, used;
    };
    // Sizes are held to 16 through 256, both ends included: 0 rises to 16 and 512 falls to 256.
    for (const auto& c : {Clamp{0, 16}, Clamp{16, 16}, Clamp{48, 48}, Clamp{256, 256}, Clamp{512, 256}})
        EXPECT_EQ(clamp_icon_size(c.asked), c.used);
    EXPECT_EQ(native_icon_key(48, "/usr/share"), "48:/usr/share");

    DataUrlCache cache(kIconCacheCapacity);
    std::vector<std::pair<std::string, std::uint32_t>> asked;
    // Records each call, so the tests can tell an answer from the cache from a new request.
    // "/none" fails outright, and "/broken" returns two bytes for a pixel that needs four.
    const IconSource source = [&](const std::string& path, std::uint32_t size) -> core::Result<media::RgbaImage> {
        asked.emplace_back(path, size);
        if (path == "/none") return core::fail(core::ErrorCode::NotFound, "no icon");
        if (path == "/broken") return media::RgbaImage{{1, 2}, 1, 1};
        return pixel();
    };
    // Size 0 is clamped to 16 before the source is asked. The empty path is skipped and the second
    // "/a" is not asked for again, which leaves three calls in the order of the list.
    const auto first = build_native_icons(cache, source, {"/a", "/none", "", "/a", "/broken"}, 0);
    EXPECT_EQ(first.size(), 1u);
    ASSERT_TRUE(first.contains("/a"));
    // The text after the comma is the base64 form of the PNG signature.
    EXPECT_TRUE(first.at("/a").starts_with("data:image/png;base64,iVBORw0KGgo"));
    EXPECT_EQ(asked, (std::vector<std::pair<std::string, std::uint32_t>>{{"/a", 16}, {"/none", 16}, {"/broken", 16}}));
    // Misses stay misses without asking again, until the cache is emptied.
    asked.clear();
    // Size 10 also clamps to 16, so the keys equal those of the first call and nothing is asked
    // again.
    EXPECT_EQ(build_native_icons(cache, source, {"/none", "/a", "/broken"}, 10).size(), 1u);
    EXPECT_TRUE(asked.empty());
    cache.clear();
    EXPECT_EQ(build_native_icons(cache, source, {"/none"}, 16).size(), 0u);
    EXPECT_EQ(asked.size(), 1u);
    EXPECT_TRUE(build_native_icons(cache, source, {}, 16).empty());
}

TEST(NativeIcons, AtMostSixHundredPaths) {
    DataUrlCache cache(kIconCacheCapacity);
    std::vector<std::string> paths;
    paths.reserve(601);
    // The paths differ from one another, so 601 of them go one past the cap; the last one,
    // "/p600", is dropped and the others keep their icons.
    for (int i = 0; i < 601; ++i) paths.push_back("/p" + std::to_string(i));
    const auto icons = build_native_icons(
        cache, [](const std::string&, std::uint32_t) -> core::Result<media::RgbaImage> { return pixel(); }, paths, 32);
    EXPECT_EQ(icons.size(), 600u);
    EXPECT_FALSE(icons.contains("/p600"));
}

TEST(DataUrlCache, LeastRecentlyUsedLeavesFirst) {
    DataUrlCache cache(2);
    cache.put("a", "A");
    cache.put("b", std::nullopt);
    // Reading "a" makes it the most recently used, so "b" is the one to leave when "c" needs room.
    EXPECT_EQ(cache.get("a"), CachedDataUrl("A"));
    cache.put("c", "C");
    EXPECT_FALSE(cache.get("b"));
    EXPECT_TRUE(cache.get("a"));
    cache.put("a", "A2");  // replaces, keeps its place
    EXPECT_EQ(cache.get("a"), CachedDataUrl("A2"));
    EXPECT_EQ(cache.size(), 2u);
}

TEST(Base64, StandardAlphabetWithPadding) {
    struct Case {
        const char *in, *out;
    };
    // The lengths cover no padding, one "=" and two. The last case has bytes above 0x7f, which
    // must be handled as unsigned to reach the "/" at the end of the alphabet.
    for (const auto& c :
         {Case{"", ""}, Case{"f", "Zg=="}, Case{"fo", "Zm8="}, Case{"foo", "Zm9v"}, Case{"\xff\xfe\xfd", "//79"}})
        EXPECT_EQ(base64_encode(c.in), c.out);
}

}  // namespace
}  // namespace tervane::preview
