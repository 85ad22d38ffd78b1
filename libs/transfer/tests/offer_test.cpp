#include <sys/stat.h>

#include <filesystem>

#include <gtest/gtest.h>

#include "tervane/testing/temp_dir.hpp"
#include "tervane/transfer/offer.hpp"

namespace tervane::transfer {
namespace {

namespace fs = std::filesystem;

TEST(RelativePath, RefusesEveryUnsafeFormWithItsText) {
    struct Case {
        std::string path;
        std::string_view error;  // empty: accepted
    };
    std::string deep_64, deep_65;
    for (int i = 0; i < 64; ++i) deep_64 += (i ? "/d" : "d");
    deep_65 = deep_64 + "/d";
    const Case cases[] = {
        {"a/b.txt", ""},
        {"a\\b", ""},
        {deep_64, ""},
        {std::string(255, 'n'), ""},
        {"", "The transfer contains an invalid path."},
        {std::string(4097, 'a'), "The transfer contains an invalid path."},
        {std::string("a\0b", 3), "The transfer contains an invalid path."},
        {"/etc/passwd", "The transfer contains an absolute path."},
        {"\\\\server\\share", "The transfer contains an absolute path."},
        {"..", "The transfer contains an unsafe path."},
        {"a/../b", "The transfer contains an unsafe path."},
        {"a//b", "The transfer contains an unsafe path."},
        {"a/", "The transfer contains an unsafe path."},
        {"./a", "The transfer contains an unsafe path."},
        {"C:/x", "The transfer contains an unsafe file name."},
        {std::string(256, 'n'), "The transfer contains an unsafe file name."},
        {"a\x01", "The transfer contains an unsafe file name."},
        {"a\xc2\x85", "The transfer contains an unsafe file name."},
        {"a\xff", "The transfer contains an unsafe file name."},
        {"what?", "The transfer contains an unsafe file name."},
        {deep_65, "The transfer path is too deep."},
    };
    for (const auto& c : cases) {
        const auto result = validate_relative_path(c.path);
        if (c.error.empty())
            EXPECT_TRUE(result) << c.path;
        else
            EXPECT_EQ(result ? std::string() : result.error().message, c.error) << c.path;
    }
    EXPECT_EQ(validate_relative_path("a\\b/c").value(), (std::vector<std::string>{"a", "b", "c"}));
}

TEST(Offer, ValidationChecksEntriesTotalsAndSize) {
    const auto file = [](std::string path, std::uint64_t size) {
        return ManifestEntry{std::move(path), false, size, {}};
    };
    struct Case {
        OfferManifest offer;
        std::string_view error;
    };
    std::vector<ManifestEntry> too_many;
    for (std::size_t i = 0; i <= kMaxOfferEntries; ++i) too_many.push_back(file("f" + std::to_string(i), 0));
    const Case cases[] = {
        {{{file("a", 4), {"d", true, 0, {}}, file("d/b", 6)}, 10, 3, "x"}, ""},
        {{{file("a/b", 0), file("a\\b", 0)}, 0, 2, "x"}, ""},
        {{{}, 0, 0, "x"}, "The transfer offer does not contain any valid items."},
        {{too_many, 0, too_many.size(), "x"}, "The transfer offer does not contain any valid items."},
        {{{{"d", true, 1, {}}}, 1, 1, "x"}, "The transfer offer contains an invalid folder entry."},
        {{{file("a", 1), file("a", 1)}, 2, 2, "x"}, "The transfer offer contains duplicate paths."},
        {{{file("a", 10)}, 11, 1, "x"}, "The transfer offer sizes do not match its manifest."},
        {{{file("a", 10)}, 10, 2, "x"}, "The transfer offer sizes do not match its manifest."},
        {{{file("../a", 1)}, 1, 1, "x"}, "The transfer contains an unsafe path."},
        {{{file("a", kMaxOfferBytes)}, kMaxOfferBytes, 1, "x"}, ""},
        {{{file("a", kMaxOfferBytes + 1)}, kMaxOfferBytes + 1, 1, "x"}, "The transfer offer is too large."},
        {{{file("a", UINT64_MAX), file("b", 5)}, UINT64_MAX, 2, "x"}, "The transfer offer is too large."},
    };
    for (const auto& c : cases) {
        const auto result = validate_offer(c.offer);
        if (c.error.empty())
            EXPECT_TRUE(result) << result.error().message;
        else
            EXPECT_EQ(result ? std::string() : result.error().message, c.error);
    }
}

TEST(FreeNames, NumberTakenNamesWithoutFollowingLinks) {
    test_support::TempDir dir("tervane-free-names");
    const std::string destination = dir.path().string();
    fs::create_directories(dir / "Photos");
    fs::create_directories(dir / "photos (2)");
    fs::create_symlink(dir / "nowhere", dir / "link.txt");  // dangling: still taken
    const auto entry = [](std::string path) { return ManifestEntry{std::move(path), false, 0, {}}; };
    const auto names = free_destination_name(destination,
                                             {entry("Photos/a"), entry("Photos/b"), entry("link.txt"), entry("Notes"),
                                              entry("notes"), entry("archive.tar.gz"), entry(".profile")})
                           .value();
    // The host's names are case-sensitive: "photos (2)" does not take "Photos (2)".
    EXPECT_EQ(names.at("Photos"), "Photos (2)");
    EXPECT_EQ(names.at("link.txt"), "link (2).txt");
    EXPECT_EQ(names.at("Notes"), "Notes");
    EXPECT_EQ(names.at("notes"), "notes (2)");
    EXPECT_EQ(names.at("archive.tar.gz"), "archive.tar.gz");
    EXPECT_EQ(numbered_name("archive.tar.gz", 2), "archive.tar (2).gz");
    EXPECT_EQ(numbered_name(".profile", 2), ".profile (2)");
    EXPECT_EQ(resolve_receive_path("Photos\\a", names).value(), (std::vector<std::string>{"Photos (2)", "a"}));
    EXPECT_FALSE(resolve_receive_path("/a", names));
}

}  // namespace
}  // namespace tervane::transfer
