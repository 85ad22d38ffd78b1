/*
 * Checks the path helpers in two ways: on plain text, and on files created in a temporary folder.
 * The text tests run tables of inputs through one function each, with the dialect passed as an
 * argument, so Windows rules are checked without a Windows host. The last test builds hard links,
 * symbolic links and case twins, then asks whether two paths name one item, whether one lies
 * within the other and how a path resolves. It needs a file system that keeps letter case apart.
 */
#include "tervane/ops/path_safety.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "tervane/testing/temp_dir.hpp"

namespace tervane::ops {
namespace {

namespace fs = std::filesystem;
using test_support::TempDir;
using test_support::write_file;

constexpr auto win = PathDialect::windows;
constexpr auto host = PathDialect::posix;

// Builds a drive path of exactly the given size: the root takes 3 bytes, so 240 gives the root and
// 237 letters. The size must be at least 3, because the unsigned subtraction would wrap around
// below that.
std::string drive_path_of(std::size_t bytes) { return R"(C:\)" + std::string(bytes - 3, 'a'); }

TEST(PathSafety, ExtendedLengthPathWindows) {
    // Grows from 3 bytes in steps of 2 and stops at 241, which is only 122 characters. The prefix
    // expected below therefore shows that the limit is counted in bytes, not characters.
    std::string unicode_130 = R"(C:\)";
    while (unicode_130.size() < 240) unicode_130 += "\xc3\xa9";  // é, two bytes each
    ASSERT_LT(unicode_130.size() - unicode_130.size() / 2, 240u);
    const std::string long_unc = R"(\\srv\share\)" + std::string(240, 'x');
    struct Case {
        std::string input, expected;
    };
    // The limit sits between 239 and 240 bytes. A share path loses its two leading backslashes to
    // the UNC prefix. Paths that already carry a prefix, device paths, relative paths and paths
    // rooted without a drive stay as they are even at 300 bytes or more.
    const Case cases[] = {
        {drive_path_of(239), drive_path_of(239)},
        {drive_path_of(240), R"(\\?\)" + drive_path_of(240)},
        {unicode_130, R"(\\?\)" + unicode_130},
        {long_unc, R"(\\?\UNC\srv\share\)" + std::string(240, 'x')},
        {R"(\\?\)" + drive_path_of(300), R"(\\?\)" + drive_path_of(300)},
        {R"(\\.\)" + std::string(300, 'd'), R"(\\.\)" + std::string(300, 'd')},
        {std::string(300, 'r'), std::string(300, 'r')},
        {R"(\)" + std::string(300, 'r'), R"(\)" + std::string(300, 'r')},
        {"C:", "C:"},
    };
    for (const auto& c : cases) EXPECT_EQ(extended_length_path(c.input, win), c.expected) << c.input.substr(0, 12);
    // Called without a dialect, the function uses its default, which leaves a long host path
    // alone.
    const std::string long_host = "/" + std::string(4000, 'h');
    EXPECT_EQ(extended_length_path(long_host), long_host);
}

TEST(PathSafety, LexicalNormalize) {
    struct Case {
        std::string_view input;
        PathDialect dialect;
        std::string_view expected;
    };
    // A parent step cancels a preceding name, but is kept where there is none: "a/../.." loses "a"
    // with the first step and keeps the second. A drive-relative path keeps its bare "C:" with no
    // separator added, a share's server and share names are never consumed, and a path that
    // cancels out or is empty becomes ".".
    constexpr Case cases[] = {
        {R"(C:\a\.\b\..\c\)", win, R"(C:\a\c)"},
        {R"(C:/a//b)", win, R"(C:\a\b)"},
        {R"(C:\..)", win, R"(C:\..)"},
        {R"(..\..\a)", win, R"(..\..\a)"},
        {R"(a\..)", win, "."},
        {R"(C:foo\..\bar)", win, "C:bar"},
        {R"(\\srv\share\x\..\y)", win, R"(\\srv\share\y)"},
        {R"(\\?\UNC\srv\share\x\.)", win, R"(\\?\UNC\srv\share\x)"},
        {R"(\\?\C:\x\..)", win, R"(\\?\C:\)"},
        {"/a/./b/../c/", host, "/a/c"},
        {"//a///b", host, "/a/b"},
        {"a/../..", host, ".."},
        {"", host, "."},
        {"/", host, "/"},
    };
    for (const auto& c : cases) EXPECT_EQ(lexical_normalize(c.input, c.dialect), c.expected) << c.input;
}

TEST(PathSafety, ComparisonKeysAndWithin) {
    EXPECT_EQ(comparison_key(R"(C:\Data\ÉTÉ\)", win), R"(c:\data\été)");
    EXPECT_EQ(comparison_key("İ", win), "i\xcc\x87");  // full lower-casing, not a simple map
    EXPECT_EQ(comparison_key(R"(\\)", win), R"(\\)");  // a UNC's leading pair stays
    // The host key keeps letter case and drops just the trailing separator, except for the root,
    // which would otherwise become empty.
    EXPECT_EQ(comparison_key("/Data/Été/", host), "/Data/Été");
    EXPECT_EQ(comparison_key("/", host), "/");

    struct Case {
        std::string_view a, b;
        PathDialect dialect;
        bool within;
    };
    // A shared text prefix is not enough: "Data2" starts with "Data" but is a sibling. Parent
    // steps count too, so the path through ".." ends up outside. A path is within itself, and a
    // root, which already ends in a separator, still holds its children.
    constexpr Case cases[] = {
        {R"(C:\Data\Sub)", R"(c:\data)", win, true},
        {R"(C:\Data\Sub)", R"(c:\data\\)", win, true},
        {R"(C:\Data)", R"(c:\DATA)", win, true},
        {R"(C:\Data2)", R"(C:\Data)", win, false},
        {R"(C:\Data\..\Other)", R"(C:\Data)", win, false},
        {R"(C:\x)", R"(C:\)", win, true},
        {"/Data/Sub", "/data", host, false},
        {"/data/sub", "/data/", host, true},
        {"/data2", "/data", host, false},
        {"/x", "/", host, true},
    };
    for (const auto& c : cases) EXPECT_EQ(key_path_within(c.a, c.b, c.dialect), c.within) << c.a << " in " << c.b;
}

TEST(PathSafety, CaseOnlyRenameWindowsText) {
    struct Case {
        std::string_view a, b;
        bool expected;
    };
    // The parent must match apart from case, and the last name must differ in case alone.
    // Lower-casing leaves "ß" as it is, so "STRASSE" is another name. A drive root has no last
    // name to rename.
    constexpr Case cases[] = {
        {R"(C:\Docs\Report.txt)", R"(c:\docs\report.txt)", true},
        {R"(C:\Docs\Report.txt)", R"(C:\Other\report.txt)", false},
        {R"(C:\Docs\Report.txt)", R"(C:\Docs\Report.txt)", false},
        {R"(C:\Docs\Report.txt)", R"(C:\Docs\Rapport.txt)", false},
        {R"(C:\Docs\STRASSE)", R"(C:\Docs\straße)", false},
        {R"(C:\Docs\ÉTÉ)", R"(C:\Docs\été)", true},
        {R"(C:\)", R"(c:\)", false},
    };
    for (const auto& c : cases) EXPECT_EQ(is_case_only_rename_text(c.a, c.b, win), c.expected) << c.a << " -> " << c.b;
}

TEST(PathSafety, IdentityOnRealFiles) {
    TempDir dir;
    // Expected paths are built on this root and compared as text with resolved ones, so a symbolic
    // link above the temporary folder must be resolved first.
    const fs::path root = fs::canonical(dir.path());
    write_file(root / "Report.txt", "upper");
    write_file(root / "report.txt", "lower");
    write_file(root / "a.txt", "a");
    fs::create_hard_link(root / "a.txt", root / "a-link.txt");
    fs::create_directories(root / "real" / "sub");
    fs::create_directory_symlink(root / "real", root / "alias");

    // Case twins on a file system that keeps case are two items.
    EXPECT_FALSE(same_resolved_path(root / "Report.txt", root / "report.txt"));
    EXPECT_FALSE(is_case_only_rename(root / "Report.txt", root / "report.txt"));
    // A new spelling that names nothing yet is an ordinary rename.
    EXPECT_FALSE(is_case_only_rename(root / "a.txt", root / "A.txt"));
    // Two links of one file are the same item; a second name that differs in more than case is
    // no case-only rename.
    EXPECT_TRUE(same_resolved_path(root / "a.txt", root / "a-link.txt"));
    EXPECT_FALSE(is_case_only_rename(root / "a.txt", root / "a-link.txt"));
    // Where case is kept, a second hard link is how two spellings can name one file. With that in
    // place the rename counts as case-only, but not when the folder differs, as the check after it
    // shows.
    fs::create_hard_link(root / "a.txt", root / "A.TXT");
    EXPECT_TRUE(is_case_only_rename(root / "a.txt", root / "A.TXT"));
    EXPECT_FALSE(is_case_only_rename(root / "a.txt", root / "real" / "A.TXT"));
    // A link is its own item, never the folder it points to.
    EXPECT_FALSE(same_resolved_path(root / "alias", root / "real"));

    // A missing leaf resolves through its nearest existing ancestor, its own spelling kept.
    EXPECT_EQ(resolve_for_comparison(root / "alias" / "sub" / "New" / "Leaf"), (root / "real/sub/New/Leaf").string());
    EXPECT_EQ(resolve_for_comparison(root / "alias" / "." / "sub" / ".." / "x"), (root / "real/x").string());
    // A missing target is never the same item, however its path resolves.
    EXPECT_FALSE(same_resolved_path(root / "alias" / "missing", root / "real" / "missing"));
    EXPECT_TRUE(resolved_path_within(root / "alias" / "sub" / "missing", root / "real"));
    // Here the link given as the container is followed to its target, whereas the same-item check
    // above treats a link as an item of its own.
    EXPECT_TRUE(resolved_path_within(root / "real", root / "alias"));
    EXPECT_FALSE(resolved_path_within(root / "realm", root / "real"));
    EXPECT_FALSE(resolved_path_within(root / "real", root / "real" / "sub"));

    // The working folder belongs to the whole process, so it is put back for later tests and
    // before the temporary folder goes away. EXPECT does not leave the test on a mismatch, so the
    // restoring line is still reached.
    const fs::path saved = fs::current_path();
    fs::current_path(root / "real");
    EXPECT_EQ(resolve_for_comparison("sub/none"), (root / "real/sub/none").string());
    fs::current_path(saved);
}

}  // namespace
}  // namespace tervane::ops
