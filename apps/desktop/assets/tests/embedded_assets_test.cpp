/*
 * Checks the generated table against the UI build it came from, by reading the built files from
 * disk and comparing them with what load_asset returns. Other tests cover the lookup, the mapping
 * of request paths and the error for a bad stream, the last with an entry made by hand.
 */
#include "tervane/assets/embedded_assets.hpp"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

#include <gtest/gtest.h>

namespace tervane::assets {
namespace {

namespace fs = std::filesystem;

const fs::path kDist = TERVANE_UI_DIST_DIR;

std::string read_built_file(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(EmbeddedAssets, EveryBuiltFileIsStoredAndDecompressesToItsBytes) {
    std::set<std::string> built;
    for (const auto& entry : fs::recursive_directory_iterator(kDist)) {
        if (entry.is_regular_file()) built.insert("/" + fs::relative(entry.path(), kDist).generic_string());
    }
    // Stops early if the build folder lacks the page; the comparisons below would mean little
    // without it.
    ASSERT_TRUE(built.contains(std::string(kIndexPage)));

    std::set<std::string> stored;
    for (const auto& asset : embedded_assets()) {
        stored.insert(std::string(asset.path));
        auto loaded = load_asset(asset.path);
        ASSERT_TRUE(loaded) << asset.path;
        // substr(1) drops the leading slash. Joined with an absolute path, kDist would be replaced
        // by it, not extended.
        EXPECT_EQ(loaded->bytes, read_built_file(kDist / asset.path.substr(1))) << asset.path;
        // A tiny file can grow when compressed, since even an empty input needs some stream bytes;
        // the 16 leaves room for that.
        EXPECT_LT(asset.compressed.size(), asset.plain_size + 16) << asset.path;
    }
    // Comparing sets finds both a built file missing from the table and a table entry with no
    // built file.
    EXPECT_EQ(stored, built);
}

TEST(EmbeddedAssets, IndexPageIsTheHtmlShellOfTheInterface) {
    auto first = load_asset(kIndexPage);
    auto second = load_asset(kIndexPage);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->content_type, "text/html; charset=utf-8");
    EXPECT_EQ(first->bytes, second->bytes);
    EXPECT_NE(first->bytes.find(R"(<div id="root"></div>)"), std::string::npos);
    EXPECT_NE(first->bytes.find(R"(<html lang="en" dir="ltr" data-theme="light" data-density="comfortable">)"),
              std::string::npos);
}

TEST(EmbeddedAssets, ScriptsAndStylesCarryTheirTypes) {
    int scripts = 0, styles = 0;
    for (const auto& asset : embedded_assets()) {
        if (asset.path.ends_with(".js")) {
            ++scripts;
            EXPECT_EQ(asset.content_type, "text/javascript; charset=utf-8") << asset.path;
        }
        if (asset.path.ends_with(".css")) {
            ++styles;
            EXPECT_EQ(asset.content_type, "text/css; charset=utf-8") << asset.path;
        }
    }
    // Without these counts the loop would pass on a table that holds no script or stylesheet.
    EXPECT_GE(scripts, 1);
    EXPECT_GE(styles, 1);
}

TEST(EmbeddedAssets, UnknownPathsYieldNotFound) {
    // Covers an absent file, a missing leading slash, different case, a folder and the empty path,
    // which only asset_path_for_request maps to the index page.
    for (std::string_view path : {"/missing.js", "index.html", "/INDEX.HTML", "/assets", ""}) {
        EXPECT_EQ(find_embedded_asset(path), nullptr) << path;
        auto loaded = load_asset(path);
        ASSERT_FALSE(loaded) << path;
        EXPECT_EQ(loaded.error().code, core::ErrorCode::NotFound) << path;
    }
}

TEST(EmbeddedAssets, DamagedStreamIsAnInternalError) {
    // Four bytes that do not decode to the 100 declared in the entry below.
    const std::uint8_t garbage[] = {0xff, 0xff, 0xff, 0xff};
    const EmbeddedAsset damaged{"/broken.js", "text/javascript; charset=utf-8", garbage, 100};
    auto bytes = decompress_asset(damaged);
    ASSERT_FALSE(bytes);
    EXPECT_EQ(bytes.error().code, core::ErrorCode::Internal);
    EXPECT_EQ(bytes.error().detail, "/broken.js");
}

TEST(EmbeddedAssets, RequestPathsMapToAssetPaths) {
    struct Case {
        std::string_view request, asset;
    };
    constexpr Case cases[] = {
        {"", "/index.html"},
        {"/", "/index.html"},
        {"/?window=win-2", "/index.html"},
        {"/index.html#top", "/index.html"},
        {"/assets/index-abc.js?v=1", "/assets/index-abc.js"},
    };
    for (const auto& c : cases) EXPECT_EQ(asset_path_for_request(c.request), c.asset) << c.request;
}

}  // namespace
}  // namespace tervane::assets
