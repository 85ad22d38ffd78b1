/*
 * Checks the rules for path text in the Windows and POSIX dialects, both on any host, because the
 * dialect and the environment are passed in as arguments. Typed input is expanded, decoded and
 * normalised, and other tests take parents, leaf names, containment and the home folder from path
 * text. A fixture with its own temporary folder covers the functions that look at the disk. The
 * conversion between raw file name bytes and text is tested in both directions.
 */
#include <unistd.h>

#include <fstream>

#include <gtest/gtest.h>

#include "tervane/core/path_rules.hpp"

namespace tervane::core {
namespace {

namespace fs = std::filesystem;
using Vars = std::map<std::string, std::string, std::less<>>;
constexpr auto windows = PathDialect::windows;
constexpr auto posix = PathDialect::posix;

struct TextCase {
    std::string_view input, expected;
};

// Separators become single backslashes, a drive letter goes to upper case, and a trailing
// separator is dropped except after a drive root: "c:/" keeps it, and "c:" does not gain one. The
// verbatim prefix comes off only before a drive or UNC, so a volume name keeps it.
TEST(PathRules, NormalizeWindows) {
    const TextCase cases[] = {
        {R"(c:/Users//bob/)", R"(C:\Users\bob)"},
        {"c:/", R"(C:\)"},
        {"c:", "C:"},
        {R"(\\?\C:\Windows\)", R"(C:\Windows)"},
        {R"(\\?\UNC\srv\share\x)", R"(\\srv\share\x)"},
        {"//srv//share/", R"(\\srv\share)"},
        {R"(\\\srv)", R"(\\srv)"},
        {R"(\Windows)", "Windows"},
        {"/", ""},
        {"", ""},
        {R"(\\?\Volume{0b1c2d3e-0000-0000-0000-100000000000}\)", R"(\\?\Volume{0b1c2d3e-0000-0000-0000-100000000000})"},
        {R"(\\?\x)", R"(\\?\x)"},
        {R"(d:\a\\\b\\)", R"(D:\a\b)"},
        {R"(C:\\)", R"(C:\)"},
        {"relative/dir", R"(relative\dir)"},
        // A bare share prefix keeps both separators, so that normalising again changes nothing.
        {R"(\\)", R"(\\)"},
        {"//", R"(\\)"},
        {R"(\\?\UNC\)", R"(\\)"},
        // A verbatim prefix that appears only once runs collapse, or once another is taken off.
        {R"(\\\?\C:\Windows\)", R"(C:\Windows)"},
        {R"(\\?\UNC\?\c:\x)", R"(C:\x)"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(normalize_path_text(c.input, windows), c.expected) << c.input;
        // Each expected text must also be a fixed point. Otherwise the same path could change its
        // spelling every time it passes through.
        EXPECT_EQ(normalize_path_text(c.expected, windows), c.expected) << c.input;
    }
}

// Here a backslash is an ordinary name byte and "C:" an ordinary name. "." and ".." are left in
// place, whereas path_key resolves them.
TEST(PathRules, NormalizePosix) {
    const TextCase cases[] = {
        {"/", "/"},
        {"//", "/"},
        {"///home//u///", "/home/u"},
        {"/home/u/", "/home/u"},
        {"", ""},
        {"a//b/", "a/b"},
        {R"(/home/u/back\slash)", R"(/home/u/back\slash)"},
        {"C:/x", "C:/x"},
        {"./a/../b", "./a/../b"},
    };
    for (const auto& c : cases) EXPECT_EQ(normalize_path_text(c.input, posix), c.expected) << c.input;
}

// The defaults let a row that succeeds give just its input and result.
struct ParseCase {
    std::string_view input;
    std::optional<std::string_view> expected;  // none: fails with the code and message below
    ErrorCode code = ErrorCode::InvalidInput;
    std::string_view message = "";
};

// Returns void because the ASSERT macros leave the function with a plain return. A fatal failure
// therefore skips the remaining rows of this table, but the calling test goes on.
template <std::size_t N>
void check_parse(const ParseCase (&cases)[N], const Environment& environment, PathDialect dialect) {
    for (const ParseCase& c : cases) {
        auto result = parse_folder_path_input(c.input, environment, dialect);
        if (c.expected) {
            // Must come before the dereference, since a failed result holds no text.
            ASSERT_TRUE(result) << c.input << ": " << result.error().message;
            EXPECT_EQ(*result, *c.expected) << c.input;
        } else {
            ASSERT_FALSE(result) << c.input << " gave " << *result;
            EXPECT_EQ(result.error().code, c.code) << c.input;
            EXPECT_EQ(result.error().message, c.message) << c.input;
        }
    }
}

constexpr std::string_view kEnter = "Enter a folder path.";
constexpr std::string_view kNul = "A path cannot contain NUL characters.";
constexpr std::string_view kNotUtf8 = "The file URI is not valid UTF-8.";
constexpr std::string_view kNoHome = "The home folder could not be resolved.";

TEST(PathRules, ParseFolderInputWindows) {
    // The home folder ends in a separator on purpose, to show that joining does not double it.
    // EMPTY and BAD, which is not UTF-8, are set but must count as unusable.
    const MapEnvironment environment(Vars{
        {"USERPROFILE", R"(C:\Users\me\)"},
        {"TEMP", R"(C:\Temp)"},
        {"EMPTY", ""},
        {"BAD", "\xff"},
    });
    // Blank and NUL checks also apply to the decoded text: "%00" in a URI fails like a raw NUL,
    // and "/" fails as empty because normalising leaves nothing. In "%NOPE%TEMP%" the first pair
    // names no usable variable, so its closing percent sign may open the next pair, which gives
    // "%NOPE" followed by C:\Temp. The scheme matches in any case, but the host only as lower-case
    // "localhost".
    const ParseCase cases[] = {
        {"", std::nullopt, ErrorCode::InvalidInput, kEnter},
        {" \t\u00a0\u3000", std::nullopt, ErrorCode::InvalidInput, kEnter},
        {std::string_view("C:\\a\0b", 6), std::nullopt, ErrorCode::InvalidInput, kNul},
        {"  C:/Data  ", R"(C:\Data)"},
        {"FILE:///C:/Program%20Files", R"(C:\Program Files)"},
        {"file://localhost/d:/x", R"(D:\x)"},
        {"file:////srv/share", R"(\\srv\share)"},
        {"file://srv/share", R"(srv\share)"},
        {"file:///C:/50%", R"(C:\50%)"},
        {"file:///C:/a%C3%A9", "C:\\a\u00e9"},
        {"file:///C:/a%FF", std::nullopt, ErrorCode::InvalidInput, kNotUtf8},
        {"file:///C:/a%00b", std::nullopt, ErrorCode::InvalidInput, kNul},
        {"file:///", std::nullopt, ErrorCode::InvalidInput, kEnter},
        {"file://LOCALHOST/C:/x", R"(LOCALHOST\C:\x)"},
        {R"(%USERPROFILE%\Documents)", R"(C:\Users\me\Documents)"},
        {R"(%NOPE%\x)", R"(%NOPE%\x)"},
        {"%NOPE%TEMP%", R"(%NOPEC:\Temp)"},
        {"%%", "%%"},
        {"100%", "100%"},
        {R"(%EMPTY%\x)", R"(%EMPTY%\x)"},
        {R"(%BAD%\x)", R"(%BAD%\x)"},
        {"~", R"(C:\Users\me)"},
        {"~/Downloads", R"(C:\Users\me\Downloads)"},
        {R"(~\Downloads)", R"(C:\Users\me\Downloads)"},
        {"~bob", "~bob"},
        {"/", std::nullopt, ErrorCode::InvalidInput, kEnter},
    };
    check_parse(cases, environment, windows);

    // Only "~" alone or before a separator needs the home folder, so "~bob" still succeeds without
    // one.
    const MapEnvironment no_home;
    const ParseCase homeless[] = {
        {"~", std::nullopt, ErrorCode::NotFound, kNoHome},
        {"~/Downloads", std::nullopt, ErrorCode::NotFound, kNoHome},
        {"~bob", "~bob"},
    };
    check_parse(homeless, no_home, windows);
}

TEST(PathRules, ParseFolderInputPosix) {
    const MapEnvironment environment(Vars{{"HOME", "/home/u/"}, {"TMPDIR", "/var/tmp"}});
    const ParseCase cases[] = {
        {"  ", std::nullopt, ErrorCode::InvalidInput, kEnter},
        {"/", "/"},
        {"//", "/"},
        {"/home//u///", "/home/u"},
        {"relative/dir/", "relative/dir"},
        {"~", "/home/u"},
        {"~/Downloads", "/home/u/Downloads"},
        {R"(~\Downloads)", R"(~\Downloads)"},
        {"~bob", "~bob"},
        {"file:///home/u/a%20b", "/home/u/a b"},
        {"FILE://localhost/home/u", "/home/u"},
        {"file:////srv/share", "/srv/share"},
        {"file://srv/share", "srv/share"},
        {"file:///", "/"},
        {"file:///tmp/%ff", std::nullopt, ErrorCode::InvalidInput, kNotUtf8},
        {"%TMPDIR%/x", "/var/tmp/x"},
        {"%tmpdir%/x", "%tmpdir%/x"},
        {"50%", "50%"},
    };
    check_parse(cases, environment, posix);

    // A HOME that is set but empty counts as no home folder.
    const MapEnvironment no_home(Vars{{"HOME", ""}});
    const ParseCase homeless[] = {{"~/x", std::nullopt, ErrorCode::NotFound, kNoHome}};
    check_parse(homeless, no_home, posix);

    // A root home folder does not double its separator.
    const MapEnvironment root_home(Vars{{"HOME", "/"}});
    EXPECT_EQ(parse_folder_path_input("~/x", root_home, posix).value(), "/x");
}

TEST(PathRules, EnvironmentLookups) {
    // Expansion works from a list of names, compared in any case and as a whole: TEMP2 does not
    // pass for TEMP, and PATH is not on the list.
    EXPECT_TRUE(is_expandable_env_var("userprofile"));
    EXPECT_TRUE(is_expandable_env_var("SYSTEMDRIVE"));
    EXPECT_TRUE(is_expandable_env_var("XDG_RUNTIME_DIR"));
    EXPECT_FALSE(is_expandable_env_var("PATH"));
    EXPECT_FALSE(is_expandable_env_var("TEMP2"));

    // BAD ends in the first byte of a two-byte UTF-8 sequence. Empty, invalid and unset values all
    // come back as nullopt, so callers need a single check.
    const MapEnvironment environment(Vars{{"SET", "v"}, {"EMPTY", ""}, {"BAD", "a\xc3"}});
    EXPECT_EQ(nonempty_env_var("SET", environment), "v");
    EXPECT_EQ(nonempty_env_var("EMPTY", environment), std::nullopt);
    EXPECT_EQ(nonempty_env_var("BAD", environment), std::nullopt);
    EXPECT_EQ(nonempty_env_var("UNSET", environment), std::nullopt);
}

TEST(PathRules, HomeFolderByDialect) {
    struct Case {
        Vars vars;
        std::optional<std::string> windows_home, posix_home;
    };
    // On Windows a non-empty USERPROFILE wins; otherwise HOMEDRIVE and HOMEPATH are joined, "C:"
    // and "\Users\x" giving C:\Users\x, and both must be there. POSIX reads HOME alone. Neither
    // dialect falls back on the other's variables.
    const Case cases[] = {
        {{{"USERPROFILE", R"(C:\Users\a)"}, {"HOMEDRIVE", "D:"}, {"HOMEPATH", R"(\b)"}}, R"(C:\Users\a)", std::nullopt},
        {{{"USERPROFILE", ""}, {"HOMEDRIVE", "C:"}, {"HOMEPATH", R"(\Users\x)"}}, R"(C:\Users\x)", std::nullopt},
        {{{"HOMEDRIVE", "C:"}}, std::nullopt, std::nullopt},
        {{{"HOME", "/home/u"}, {"USERPROFILE", R"(C:\Users\a)"}}, R"(C:\Users\a)", "/home/u"},
        {{{"HOME", ""}}, std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        const MapEnvironment environment(c.vars);
        EXPECT_EQ(home_folder(environment, windows), c.windows_home);
        EXPECT_EQ(home_folder(environment, posix), c.posix_home);
    }
}

TEST(PathRules, StandardLocations) {
    const MapEnvironment windows_home(Vars{{"USERPROFILE", R"(C:\Users\me\\)"}});
    // The home entry returns the variable's text untouched, with both trailing separators, while
    // the folders below it are joined after those are removed.
    const std::vector<StandardLocation> expected_windows = {
        {"home", "Home", R"(C:\Users\me\\)"},
        {"desktop", "Desktop", R"(C:\Users\me\Desktop)"},
        {"documents", "Documents", R"(C:\Users\me\Documents)"},
        {"downloads", "Downloads", R"(C:\Users\me\Downloads)"},
        {"pictures", "Pictures", R"(C:\Users\me\Pictures)"},
        {"music", "Music", R"(C:\Users\me\Music)"},
        {"videos", "Videos", R"(C:\Users\me\Videos)"},
    };
    EXPECT_EQ(standard_locations(windows_home, windows), expected_windows);

    const MapEnvironment posix_home(Vars{{"HOME", "/home/u/"}});
    const auto posix_places = standard_locations(posix_home, posix);
    // Guards the indexing below, which reaches element 6.
    ASSERT_EQ(posix_places.size(), 7u);
    EXPECT_EQ(posix_places[0].path, "/home/u/");
    EXPECT_EQ(posix_places[1].path, "/home/u/Desktop");
    EXPECT_EQ(posix_places[6].path, "/home/u/Videos");

    const MapEnvironment nobody;
    // Without a home folder the list keeps its entries: home has an empty path and the others
    // shrink to bare relative names, so callers must not take these paths for absolute ones.
    const auto homeless = standard_locations(nobody, windows);
    EXPECT_EQ(homeless[0], (StandardLocation{"home", "Home", ""}));
    EXPECT_EQ(homeless[1], (StandardLocation{"desktop", "Desktop", "Desktop"}));
    EXPECT_EQ(standard_locations(nobody, posix)[2].path, "Documents");
}

struct OptionalCase {
    std::string_view input;
    std::optional<std::string_view> expected;
};

TEST(PathRules, ParentPathText) {
    const OptionalCase windows_cases[] = {
        {R"(C:\Users)", R"(C:\)"},
        {R"(C:\Users\bob)", R"(C:\Users)"},
        {R"(\\srv\share\dir)", R"(\\srv\share\)"},
        {R"(\\srv\share\dir\sub)", R"(\\srv\share\dir)"},
        {R"(C:\)", std::nullopt},
        {"C:", std::nullopt},
        {R"(\\srv\share)", std::nullopt},
        {R"(\\srv)", std::nullopt},
        {"Users", std::nullopt},
        {"c:/users/", R"(C:\)"},
        {R"(a\b)", "a"},
        {"", std::nullopt},
        {R"(\\?\C:\Windows\System32)", R"(C:\Windows)"},
        {R"(C:\a\.)", R"(C:\)"},
        {R"(C:\.)", std::nullopt},
        {R"(a\.\b)", "a"},
        {R"(.\a)", "."},
        {R"(C:.\a)", "C:."},
        {R"(\\?\Volume{x}\a\.)", R"(\\?\Volume{x}\a)"},
    };
    for (const auto& c : windows_cases) EXPECT_EQ(parent_path_text(c.input, windows), c.expected) << c.input;

    // ".." is treated as a name and not resolved: the parent of "/a/.." is "/a".
    const OptionalCase posix_cases[] = {
        {"/", std::nullopt},    {"//", std::nullopt},    {"/home", "/"},
        {"/home/u", "/home"},   {"/home//u//", "/home"}, {"a", std::nullopt},
        {"a/b/", "a"},          {"", std::nullopt},      {R"(/home/u\x)", "/home"},
        {"/home/u/.", "/home"}, {"/.", std::nullopt},    {"a/./b", "a"},
        {"./a", "."},           {".", std::nullopt},     {"/a/..", "/a"},
    };
    for (const auto& c : posix_cases) EXPECT_EQ(parent_path_text(c.input, posix), c.expected) << c.input;
}

TEST(PathRules, PathLeafName) {
    // Where no last name can be given, as for a root, a share or a path ending in "..", the result
    // is a path text instead of an empty string. Roots come back normalised, "c:/" as C:\. A
    // trailing "." is passed over, so C:\a\. gives "a".
    const TextCase windows_cases[] = {
        {R"(C:\Users\bob\)", "bob"},
        {"c:/", R"(C:\)"},
        {"C:", "C:"},
        {R"(\\srv\share)", R"(\\srv\share)"},
        {R"(\\srv\share\dir)", "dir"},
        {"", ""},
        {"x", "x"},
        {R"(C:\a\..)", R"(C:\a\..)"},
        {R"(C:\a\.)", "a"},
        {R"(C:\.)", R"(C:\.)"},
        {R"(\\?\Volume{x}\a\.)", R"(\\?\Volume{x}\a\.)"},
    };
    for (const auto& c : windows_cases) EXPECT_EQ(path_leaf_name(c.input, windows), c.expected) << c.input;

    // The same fallback holds here: "///" gives "/" and "/a/.." gives itself, while "/a\b" has the
    // leaf "a\b" because the backslash belongs to the name.
    const TextCase posix_cases[] = {
        {"/", "/"},         {"///", "/"},       {"/home/u/", "u"}, {"a", "a"},   {"", ""}, {R"(/a\b)", R"(a\b)"},
        {"/a/..", "/a/.."}, {"/home/u/.", "u"}, {".", "."},        {"./a", "a"},
    };
    for (const auto& c : posix_cases) EXPECT_EQ(path_leaf_name(c.input, posix), c.expected) << c.input;
}

// The keys themselves: path_key_test.cpp.
TEST(PathRules, Containment) {
    // A folder is within itself, and names are compared whole, so C:\Users2 is not within C:\Users
    // although the text begins the same. Case is ignored for Windows only.
    EXPECT_TRUE(path_is_within(R"(C:\Users\bob)", R"(c:\users)", windows));
    EXPECT_TRUE(path_is_within(R"(C:\Users\bob)", R"(C:\)", windows));
    EXPECT_TRUE(path_is_within(R"(C:\Users)", "c:/users/", windows));
    EXPECT_FALSE(path_is_within(R"(C:\Users2)", R"(C:\Users)", windows));
    // A blank root contains nothing; reading it as "everything" would make an unset setting match
    // any path.
    EXPECT_FALSE(path_is_within(R"(C:\Users)", "  ", windows));

    EXPECT_TRUE(path_is_within("/home/u/a", "/", posix));
    EXPECT_TRUE(path_is_within("/home/u/a", "/home/u/", posix));
    EXPECT_TRUE(path_is_within("/home//u", "/home/u", posix));
    EXPECT_FALSE(path_is_within("/home/U/a", "/home/u", posix));
    EXPECT_FALSE(path_is_within("/home/u2", "/home/u", posix));
    EXPECT_FALSE(path_is_within("/home/u", "", posix));
}

TEST(PathRules, HomeAliasAndFirstResolvedPath) {
    const MapEnvironment windows_env(Vars{{"USERPROFILE", R"(C:\Users\me)"}});
    // The alias is the whole word "home" in any case; other text passes through unchanged.
    EXPECT_EQ(resolve_home_alias("HOME", windows_env, windows), R"(C:\Users\me)");
    EXPECT_EQ(resolve_home_alias("homes", windows_env, windows), "homes");
    const MapEnvironment nobody;
    // Without a home folder the alias resolves to an empty string, which the list functions below
    // treat as an entry to skip.
    EXPECT_EQ(resolve_home_alias("Home", nobody, posix), "");

    const std::vector<std::string> list = {"", "home", "/srv"};
    // "" is skipped, "home" resolves to nothing, and so the third entry wins. With HOME set, the
    // second entry already ends the search.
    EXPECT_EQ(first_resolved_path(list, nobody, posix), "/srv");
    const MapEnvironment posix_env(Vars{{"HOME", "/home/u"}});
    EXPECT_EQ(first_resolved_path(list, posix_env, posix), "/home/u");
    EXPECT_EQ(first_resolved_path(std::vector<std::string>{"", "home"}, nobody, posix), std::nullopt);
}

class PathRulesOnDisk : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test name keep runs in parallel from sharing a folder.
        root_ = fs::temp_directory_path() / ("tervane-paths-" + std::to_string(::getpid()) + "-" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an aborted run with the same process id may have left behind.
        fs::remove_all(root_);
        fs::create_directories(root_);
    }
    // remove_all deletes a symbolic link itself and does not follow it, so links made by the tests
    // cannot lead it out of the folder.
    void TearDown() override { fs::remove_all(root_); }
    fs::path root_;
};

TEST(PathRules, SystemPathRefusesHiddenNul) {
    using namespace std::string_literals;
    // The s suffix keeps the bytes after the NUL. System calls stop at the first NUL, so
    // "/tmp/victim\0/..." would act on /tmp/victim, which is why the conversion refuses it.
    for (const std::string& text : {"/tmp/victim\0/.tervane-part-x"s, "\0"s, "a\0"s}) {
        auto refused = to_system_path(text);
        // Prints the size, because the text itself holds a NUL.
        ASSERT_FALSE(refused) << text.size();
        EXPECT_EQ(refused.error().code, ErrorCode::InvalidInput);
        EXPECT_EQ(refused.error().message, "A path cannot contain NUL characters.");
    }
    EXPECT_EQ(to_system_path("/tmp/a b/.tervane-part-x").value(), fs::path("/tmp/a b/.tervane-part-x"));
    EXPECT_EQ(to_system_path("").value(), fs::path());
}

TEST(PathRules, PathEscapeIsReversibleAndNeverShared) {
    const std::string e = std::string(kPathByteEscape);
    struct Case {
        std::string bytes, text;
    };
    // Each byte that is not part of valid UTF-8 becomes the escape character and two upper-case
    // hex digits, so \xff turns into the escape followed by "FF". A name that really contains the
    // escape character gets it doubled, which keeps the two apart when read back. The literal
    // after \x82 is split because the "a" would otherwise be read as another hex digit.
    const Case cases[] = {
        {"/home/u/plain \xc3\xa9.txt", "/home/u/plain \xc3\xa9.txt"},
        {"bad\xff.txt", "bad" + e + "FF.txt"},
        // A real U+FFFD is a name of its own, never the same text as a broken byte.
        {"bad\xef\xbf\xbd.txt", "bad\xef\xbf\xbd.txt"},
        {"\xff\xfe", e + "FF" + e + "FE"},
        // A cut sequence and an encoded surrogate: each byte is escaped.
        {"\xe2\x82"
         "a",
         e + "E2" + e +
             "82"
             "a"},
        {"\xed\xa0\x80", e + "ED" + e + "A0" + e + "80"},
        // The escape character of a real name is doubled, so that its text cannot be a byte's.
        {e + "FF", e + e + "FF"},
        {e, e + e},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(path_text_from_bytes(c.bytes), c.text) << c.text;
        EXPECT_EQ(path_bytes_from_text(c.text), c.bytes) << c.text;
        // Bytes count as path text exactly when encoding leaves them unchanged. A real escape
        // character is valid UTF-8 but still fails, since it has to be doubled.
        EXPECT_EQ(bytes_are_path_text(c.bytes), c.bytes == c.text) << c.text;
    }
    // A U+FDD0 that starts no escape is kept: lower-case digits, a byte below 80, a cut end.
    for (const std::string& text : {e + "ff", e + "41", e + "F", e, "a" + e + "Z"})
        EXPECT_EQ(path_bytes_from_text(text), text) << text;
}

// The search passes over the missing home folder, the regular file and the entry with a NUL. The
// link to a folder then qualifies, and it is returned under its own path rather than its target's.
TEST_F(PathRulesOnDisk, FirstExistingResolvedPathFollowsLinks) {
    fs::create_directory(root_ / "real");
    std::ofstream(root_ / "file") << "x";
    fs::create_directory_symlink(root_ / "real", root_ / "link");
    const MapEnvironment environment(Vars{{"HOME", (root_ / "missing").string()}});
    // The text before the NUL is a folder, but the entry names something else.
    const std::vector<std::string> list = {"home", (root_ / "file").string(),
                                           (root_ / "real").string() + std::string("\0/x", 3),
                                           (root_ / "link").string(), (root_ / "real").string()};
    EXPECT_EQ(first_existing_resolved_path(list, environment, posix), (root_ / "link").string());
    EXPECT_EQ(first_existing_resolved_path(std::vector<std::string>{"home"}, environment, posix), std::nullopt);
}

TEST_F(PathRulesOnDisk, ListDirFilteredKeepsRegularFilesThroughLinks) {
    std::ofstream(root_ / "a.txt") << "a";
    std::ofstream(root_ / "b.txt") << "b";
    fs::create_directory(root_ / "sub");
    fs::create_symlink(root_ / "a.txt", root_ / "to-a");
    // Nothing named "gone" is created, so this link dangles and must be left out of the list.
    fs::create_symlink(root_ / "gone", root_ / "broken");
    fs::create_directory_symlink(root_ / "sub", root_ / "to-sub");
    auto listed = list_dir_filtered(root_);
    ASSERT_TRUE(listed);
    std::vector<fs::path> files = *listed;
    // Directory iteration has no fixed order, so the result is sorted before it is compared.
    std::sort(files.begin(), files.end());
    // The link to a file is listed under the link's own name; the folder and the link to it are
    // not listed.
    EXPECT_EQ(files, (std::vector<fs::path>{root_ / "a.txt", root_ / "b.txt", root_ / "to-a"}));

    // A folder that cannot be found is an error carrying its path, not an empty list.
    auto missing = list_dir_filtered(root_ / "nope");
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().code, ErrorCode::NotFound);
    EXPECT_EQ(missing.error().location, (root_ / "nope").string());
}

}  // namespace
}  // namespace tervane::core
