#include <gtest/gtest.h>

#include "tervane/archive/archive_format.hpp"
#include "tervane/archive/archive_location.hpp"
#include "tervane/testing/temp_dir.hpp"

namespace tervane::archive {
namespace {

namespace fs = std::filesystem;

struct ParseCase {
    std::string text;
    std::vector<std::string> chain;  // empty: the parse fails with `error`
    std::string inner_path;
    std::string display;
    std::string error;
};

// The location edge cases in one table; a run of chain separators names no element.
const ParseCase kParse[] = {
    {"C:\\data\\a.zip", {}, "", "", "The archive location is missing its inner path separator."},
    {"\x1E\x1F", {}, "", "", "The archive location has no archive file."},
    {"\x1F"
     "docs",
     {},
     "",
     "",
     "The archive location has no archive file."},
    {"C:\\a.zip\x1E\x1E"
     "b.7z\x1F",
     {"C:\\a.zip", "b.7z"},
     "",
     "b.7z",
     ""},
    {"\x1E"
     "C:\\a.zip\x1E\x1F",
     {"C:\\a.zip"},
     "",
     "a.zip",
     ""},
    {"C:\\a.zip\x1F\\docs\\..\\..\\x\\.\\y", {"C:\\a.zip"}, "x/y", "a.zip/x/y", ""},
    {"/srv/a.zip\x1E"
     "docs/inner.7z\x1F"
     "reports/2024/",
     {"/srv/a.zip", "docs/inner.7z"},
     "reports/2024",
     "inner.7z/reports/2024",
     ""},
    {"/srv/a.zip\x1F"
     "a\x1F"
     "b",
     {"/srv/a.zip"},
     "a\x1F"
     "b",
     "a.zip/a\x1F"
     "b",
     ""},
};

TEST(ArchiveLocation, ParseFormatAndDisplay) {
    for (const auto& c : kParse) {
        const auto parsed = parse_archive_location(c.text);
        if (c.chain.empty()) {
            ASSERT_FALSE(parsed) << c.text;
            EXPECT_EQ(parsed.error(), core::new_tervane_error(core::ErrorCode::InvalidInput, c.error)) << c.text;
            continue;
        }
        ASSERT_TRUE(parsed) << c.text;
        EXPECT_EQ(parsed->chain, c.chain) << c.text;
        EXPECT_EQ(parsed->inner_path, c.inner_path) << c.text;
        EXPECT_EQ(archive_location_display(*parsed), c.display) << c.text;
        const auto ref = archive_location_ref(*parsed);
        EXPECT_EQ(ref.provider, core::LocationProvider::archive);
        EXPECT_EQ(ref.display, c.display);
        // Formatting and parsing again gives the same location.
        EXPECT_EQ(parse_archive_location(format_archive_location(*parsed)), *parsed) << c.text;
    }
}

struct NameCase {
    std::string last;
    std::string name;
};

const NameCase kInnermost[] = {
    {"C:\\data\\outer.zip", "outer.zip"},
    {"docs/inner.7z", "inner.7z"},
    {"docs\\sub/inner.7z", "inner.7z"},
    {"docs/inner.7z/", "inner.7z"},
    {"C:\\", "C:\\"},
    {"a/..", "a/.."},
    {"/", "/"},
    {"plain.zip", "plain.zip"},
};

TEST(ArchiveLocation, InnermostArchiveName) {
    EXPECT_EQ(innermost_archive_name({}), "");
    for (const auto& c : kInnermost) EXPECT_EQ(innermost_archive_name({"C:\\x.zip", c.last}), c.name) << c.last;
}

struct NormalizeCase {
    std::string raw;
    std::string path;
    bool changed;
};

const NormalizeCase kNormalize[] = {
    {"C:\\dir\\..\\..\\f", "f", true},
    {"a/./b//c/../d", "a/b/d", false},
    {"/etc/passwd", "etc/passwd", true},
    {"../../evil.txt", "evil.txt", true},
    {"a/../..", "", true},
    {"...", "...", false},
    {"docs/", "docs", false},
    {"/", "", true},
    {std::string("a/b\0c/d", 7), "a/d", true},
    {" Name ", " Name ", false},
    {"C:", "", true},
    {"1:x", "1:x", false},
};

TEST(ArchiveLocation, NormalizeEntryPath) {
    for (const auto& c : kNormalize)
        EXPECT_EQ(normalize_entry_path(c.raw), (NormalizedEntryPath{c.path, c.changed})) << c.raw;
    EXPECT_EQ(normalized_inner_path("\\docs\\a.txt"), "docs/a.txt");
}

TEST(ArchiveLocation, EntryInsideFolder) {
    EXPECT_TRUE(entry_inside_folder("a", "a/", "a"));
    EXPECT_TRUE(entry_inside_folder("a", "a/", "a/b"));
    EXPECT_FALSE(entry_inside_folder("a", "a/", "ab"));
    EXPECT_FALSE(entry_inside_folder("a", "a/", "ab/c"));
    EXPECT_TRUE(entry_inside_folder("", "", "anything/x"));
    EXPECT_FALSE(entry_inside_folder("a", "a/", ""));
}

TEST(ArchiveLocation, HexAndEntryIds) {
    EXPECT_EQ(hex_lower("\xC3\xA9|"), "c3a97c");
    EXPECT_EQ(decode_hex("C3A97C"), std::optional<std::string>("\xC3\xA9|"));
    EXPECT_EQ(decode_hex(""), std::optional<std::string>(""));
    EXPECT_EQ(decode_hex("abc"), std::nullopt);
    EXPECT_EQ(decode_hex("zz"), std::nullopt);
    EXPECT_EQ(archive_entry_id("a\x1F", "b/c"), "archive-entry:611f|622f63");
}

TEST(ArchiveFormat, ByNameThenByContent) {
    EXPECT_TRUE(has_archive_extension("Backup.TGZ"));
    EXPECT_FALSE(has_archive_extension("notes.gzip"));
    EXPECT_TRUE(has_archive_extension("C:\\x\\a.tar.gz"));

    test_support::TempDir dir;
    const std::string seven_z("7z\xBC\xAF\x27\x1C\0\4", 8);
    std::string tar(300, '\0');
    tar.replace(257, 5, "ustar");
    struct Case {
        std::string name;
        std::string content;
        ArchiveFormat format;
    };
    const Case cases[] = {
        {"x.zip", seven_z, ArchiveFormat::zip},
        {"x.bin", seven_z, ArchiveFormat::seven_z},
        {"x.TAR.GZ", "", ArchiveFormat::tar_gz},
        {".7z", "", ArchiveFormat::seven_z},
        {".gz", "", ArchiveFormat::gz},
        {"zipfile", "PK\x03\x04rest", ArchiveFormat::zip},
        {"empty-zip", std::string("PK\x05\x06", 4), ArchiveFormat::zip},
        {"rar-file", "Rar!\x1A\x07\x01", ArchiveFormat::rar},
        {"gzip-file", "\x1F\x8B\x08", ArchiveFormat::gz},
        {"tar-file", tar, ArchiveFormat::tar},
        // Too short to hold a TAR header's magic.
        {"short", tar.substr(0, 261), ArchiveFormat::unknown},
        {"text", "hello", ArchiveFormat::unknown},
    };
    for (const auto& c : cases) {
        test_support::write_file(dir / c.name, c.content);
        EXPECT_EQ(detect_archive_format(dir / c.name), c.format) << c.name;
    }
    EXPECT_EQ(detect_archive_format(dir / "missing"), ArchiveFormat::unknown);
    fs::create_directory(dir / "folder");
    EXPECT_EQ(detect_archive_format(dir / "folder"), ArchiveFormat::unknown);
}

}  // namespace
}  // namespace tervane::archive
