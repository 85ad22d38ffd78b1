/*
 * Checks the two kinds of key under which content is filed. Tables of spellings drive the path key
 * in both dialects, and real files drive the identity key, which is built from volume and file id
 * and falls back to the path key when the item cannot be read. Scripted statuses stand in for real
 * ones where a test needs an exact birth time.
 */
#include <unistd.h>

#include <filesystem>

#include <gtest/gtest.h>

#include "content/content_keys.hpp"
#include "content_fixture.hpp"

namespace tervane::desktop {
namespace {

namespace fs = std::filesystem;
using core::PathDialect;

struct KeyCase {
    std::string_view path, key;
};

constexpr KeyCase kWindowsKeys[] = {
    {R"(C:\Data\Docs\)", R"(c:\data\docs)"},
    {"c:/data/docs", R"(c:\data\docs)"},
    {R"(C:\)", R"(c:\)"},
    {"/", R"(\)"},
    {R"(\)", R"(\)"},
    {R"(\\Server\Share\)", R"(\\server\share)"},
    {R"(\\)", R"(\\)"},
    {"A", "a"},
    {R"(C:\ÄBC\Straße)", R"(c:\äbc\straße)"},
    {R"(C:\a\..\b\.)", R"(c:\b)"},
};

// Repeated and closing slashes go, but case stays. A backslash is an ordinary character in a name
// here, so it is not turned into a slash. An empty path keeps an empty key.
constexpr KeyCase kPosixKeys[] = {
    {"/home//bob/", "/home/bob"},
    {"/", "/"},
    {"///", "/"},
    {"/docs/A.txt", "/docs/A.txt"},
    {"/docs/a.txt", "/docs/a.txt"},
    {R"(/docs/a\b)", R"(/docs/a\b)"},
    {"/ÄBC/", "/ÄBC"},
    {"", ""},
};

TEST(ContentPathKey, WindowsDialectFoldsCaseAndSeparators) {
    for (const auto& c : kWindowsKeys) EXPECT_EQ(content_path_key(c.path, PathDialect::windows), c.key) << c.path;
}

TEST(ContentPathKey, HostKeysNeverFoldCase) {
    for (const auto& c : kPosixKeys) EXPECT_EQ(content_path_key(c.path, PathDialect::posix), c.key) << c.path;
    // Without a dialect argument the host's rules apply, and the two names stay apart.
    EXPECT_NE(content_path_key("/d/A.txt"), content_path_key("/d/a.txt"));
}

class FileIdentityTest : public testing::ContentTest {};

TEST_F(FileIdentityTest, NamesTheFileObject) {
    const auto& files = *host_content_files();
    tervane::test_support::write_file(path("a.txt"), "x");
    const auto original = file_identity_key(files, path("a.txt"));
    EXPECT_TRUE(original.key.starts_with("ntfs:")) << original.key;
    EXPECT_EQ(original.key, "ntfs:" + original.volume_id + ":" + original.file_id);
    EXPECT_GE(original.volume_id.size(), 8u);
    // The file id is padded to 16 digits, while the volume id has at least 8 and may be longer.
    EXPECT_EQ(original.file_id.size(), 16u);

    fs::create_hard_link(path("a.txt"), path("link.txt"));
    // A hard link is the same file object, a symbolic link is followed to it, and a rename within
    // one file system keeps it, so the key is the same in all three cases.
    EXPECT_EQ(file_identity_key(files, path("link.txt")).key, original.key);
    fs::create_symlink(path("a.txt"), path("sym.txt"));
    EXPECT_EQ(file_identity_key(files, path("sym.txt")).key, original.key);
    fs::create_directories(path("sub"));
    fs::rename(path("a.txt"), path("sub/b.txt"));
    EXPECT_EQ(file_identity_key(files, path("sub/b.txt")).key, original.key);

    const auto folder = file_identity_key(files, path("sub"));
    EXPECT_TRUE(folder.key.starts_with("ntfs:"));
    EXPECT_NE(folder.key, original.key);
}

TEST_F(FileIdentityTest, UnreadableItemFallsBackToItsHostKey) {
    const auto& files = *host_content_files();
    const auto missing = file_identity_key(files, path("Gone//Mixed.TXT/"));
    // The fallback tidies the doubled and the closing slash but keeps the case of the name.
    EXPECT_EQ(missing.key, "path:" + path("Gone/Mixed.TXT"));
    EXPECT_TRUE(missing.volume_id.empty());
    EXPECT_TRUE(missing.file_id.empty());
    fs::create_symlink(path("nowhere"), path("broken"));
    // Following the link fails, so the key is made from the link's own path and not from the
    // target it names.
    EXPECT_EQ(file_identity_key(files, path("broken")).key, "path:" + path("broken"));
}

TEST_F(FileIdentityTest, ARowOlderThanTheItemsBirthIsAGoneFilesRow) {
    testing::ScriptedFiles files;
    files.statuses["/reused"] = ItemStatus{0x801, 0x1234, 5'000, false};
    files.statuses["/unrecorded"] = ItemStatus{0x801, 0x1234, std::nullopt, false};
    const auto reused = file_identity_key(files, "/reused");
    // The two numbers are written in hexadecimal and padded: 0x801 to 8 digits and 0x1234 to 16.
    EXPECT_EQ(reused.key, "ntfs:00000801:0000000000001234");
    // File ids are used again after a deletion. A row written at 4999 is older than the item born
    // at 5000 and so belongs to an earlier file; a row of the same millisecond still counts as
    // current.
    EXPECT_FALSE(identity_row_is_current(reused, 4'999));
    EXPECT_TRUE(identity_row_is_current(reused, 5'000));
    // Without a birth time nothing can be shown to be outdated, so even a row from time 0 is
    // accepted.
    EXPECT_TRUE(identity_row_is_current(file_identity_key(files, "/unrecorded"), 0));
}

}  // namespace
}  // namespace tervane::desktop
