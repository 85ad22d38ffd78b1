// The selection a compress job stores, walked on folders the tests make.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include "tervane/archive/compress_selection.hpp"
#include "tervane/testing/temp_dir.hpp"

namespace tervane::archive {
namespace {

namespace fs = std::filesystem;

class CompressSelectionTest : public ::testing::Test {
protected:
    fs::path file(const std::string& relative, std::string_view data = "x") {
        test_support::write_file(dir_ / relative, data);
        return dir_ / relative;
    }
    fs::path folder(const std::string& relative) {
        fs::create_directories(dir_ / relative);
        return dir_ / relative;
    }
    static std::vector<std::string> names(const CompressSelection& selection) {
        std::vector<std::string> out;
        out.reserve(selection.items.size());
        for (const auto& item : selection.items) out.push_back(item.entry_name);
        return out;
    }
    test_support::TempDir dir_;
};

TEST(CompressNames, FormatsLevelsAndSkippedNames) {
    EXPECT_EQ(parse_archive_format("ZIP"), CompressFormat::zip);
    EXPECT_EQ(parse_archive_format("Seven-Zip"), CompressFormat::seven_z);
    EXPECT_EQ(parse_archive_format("TGZ"), CompressFormat::tar_gz);
    EXPECT_EQ(parse_archive_format("tar"), CompressFormat::tar);
    EXPECT_EQ(parse_archive_format(""), std::nullopt);
    EXPECT_EQ(parse_archive_format("rar"), std::nullopt);
    EXPECT_EQ(parse_compression_level("None"), CompressionLevel::store);
    EXPECT_EQ(parse_compression_level("low"), CompressionLevel::fast);
    EXPECT_EQ(parse_compression_level("DEFAULT"), CompressionLevel::normal);
    EXPECT_EQ(parse_compression_level("best"), CompressionLevel::maximum);
    EXPECT_EQ(parse_compression_level("ultra"), std::nullopt);
    for (const auto* name : {"Thumbs.db", "desktop.INI", ".Trash", ".trash-1000", "$RECYCLE.BIN",
                             "System Volume Information", ".tervane-part-123", ".tervane-old-x", "a.tervane-part"})
        EXPECT_TRUE(is_skipped_for_compress(name)) << name;
    for (const auto* name : {"thumbs.db.txt", "trash", "x.tervane-part-"}) EXPECT_FALSE(is_skipped_for_compress(name));
}

TEST_F(CompressSelectionTest, OrderUniqueNamesAndSkips) {
    file("one/Report/b.txt");
    file("one/Report/A/inner.txt");
    file("one/Report/a.txt");
    file("one/Report/Thumbs.db");
    file("one/Report/.tervane-part-9");
    file("two/Report/c.txt");
    file("x/x.txt");
    file("y/x.txt");
    file("Thumbs.db");
    fs::create_symlink(dir_ / "one", dir_ / "one/Report/link");
    auto selection = collect_compress_items(
        {dir_ / "one/Report", dir_ / "two/Report", dir_ / "x/x.txt", dir_ / "y/x.txt", dir_ / "Thumbs.db"});
    ASSERT_TRUE(selection) << selection.error().message;
    EXPECT_EQ(names(*selection),
              (std::vector<std::string>{"Report", "Report/A", "Report/A/inner.txt", "Report/a.txt", "Report/b.txt",
                                        "Report/link", "Report (2)", "Report (2)/c.txt", "x.txt", "x.txt (2)"}));
    EXPECT_EQ(selection->warnings, std::vector<std::string>{"Skipped system/trash item: Thumbs.db"});
    const auto& link = selection->items[5];
    EXPECT_TRUE(link.is_link);
    EXPECT_EQ(link.link_target, std::optional<std::string>((dir_ / "one").string()));
    EXPECT_EQ(link.size, 0u);
    for (const auto& item : selection->items) EXPECT_EQ(item.mode, 0644u);
}

TEST_F(CompressSelectionTest, RefusalsInTheirOrder) {
    file("junk/Thumbs.db");
    file("junk/desktop.ini");
    folder("empty/inner");
    struct Case {
        std::vector<fs::path> sources;
        std::string message;
    };
    const Case cases[] = {
        {{}, "Select at least one file or folder to compress."},
        {{dir_ / "junk/Thumbs.db", dir_ / "junk/desktop.ini"}, "There is nothing to compress in the selection."},
        {{dir_ / "empty"}, "Folders without files cannot be compressed; select at least one file."},
        {{dir_ / "junk"}, "Folders without files cannot be compressed; select at least one file."},
        {{fs::path("/")}, "A selected item has no usable name."},
        {{dir_ / "missing"}, "The item or folder could not be found."},
    };
    for (const auto& c : cases) {
        const auto refused = collect_compress_items(c.sources);
        ASSERT_FALSE(refused) << c.message;
        EXPECT_EQ(refused.error().message, c.message);
    }
}

TEST_F(CompressSelectionTest, DepthLimitAndSpecialFiles) {
    std::string deep = "top";
    for (int i = 0; i < 66; ++i) deep += "/d";
    file(deep + "/bottom.txt", "12345");
    file("top/shallow.txt", "abc");
    ASSERT_EQ(::mkfifo((dir_ / "top/pipe").c_str(), 0644), 0);
    auto selection = collect_compress_items({dir_ / "top"});
    ASSERT_TRUE(selection);
    // top is depth 0; the folder at depth 65 is not stored.
    std::size_t deepest = 0;
    for (const auto& item : selection->items)
        deepest = std::max<std::size_t>(deepest, std::ranges::count(item.entry_name, '/'));
    EXPECT_EQ(deepest, 64u);
    ASSERT_EQ(selection->warnings.size(), 2u);
    EXPECT_EQ(selection->warnings[0],
              "Skipped deeply nested folder (depth limit): " + (dir_ / deep).parent_path().string());
    EXPECT_EQ(selection->warnings[1], "Skipped special file: " + (dir_ / "top/pipe").string());
    const auto scan = summarize_compress_selection({dir_ / "top"});
    ASSERT_TRUE(scan);
    EXPECT_EQ(*scan, (CompressScan{.files = 1, .folders = 65, .bytes = 3}));
}

}  // namespace
}  // namespace tervane::archive
