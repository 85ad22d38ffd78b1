/*
 * Checks which item names are accepted and how a free name is found when one is taken. The
 * validation tests feed tables of names and expected messages to one shared checker, once per path
 * dialect. The free-name tests pass a predicate that tells whether a path is taken: first one over
 * a real temporary folder, which fills up step by step so that later expectations rest on earlier
 * writes, then lambdas that touch no disk.
 */
#include "tervane/ops/name_rules.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <set>
#include <span>
#include <string>

#include "tervane/testing/temp_dir.hpp"

namespace tervane::ops {
namespace {

namespace fs = std::filesystem;

struct NameCase {
    std::string name;
    std::string message;  // empty: accepted
};

// The error code is derived from the message: the too-long text goes with NameTooLong, the other
// refusals with NameInvalid.
void expect_name_rules(std::span<const NameCase> cases, core::PathDialect dialect) {
    for (const auto& c : cases) {
        auto result = validate_item_name(c.name, dialect);
        if (c.message.empty()) {
            EXPECT_TRUE(result) << c.name << ": " << (result ? "" : result.error().message);
            continue;
        }
        // On a wrongly accepted name this leaves the helper, since the lines below read
        // result.error(); the rows after it are then not checked.
        ASSERT_FALSE(result) << c.name;
        EXPECT_EQ(result.error().message, c.message) << c.name;
        EXPECT_EQ(result.error().code,
                  c.message == "The name is too long." ? core::ErrorCode::NameTooLong : core::ErrorCode::NameInvalid);
        EXPECT_FALSE(result.error().location);
    }
}

TEST(NameRules, ValidateItemNameWindows) {
    using Case = NameCase;
    const std::string chars = "The name contains characters that are not allowed on Windows.";
    const std::string ending = "Windows names cannot end with a space or a period.";
    const std::string reserved = "The name is reserved on Windows.";
    // The length 3 keeps the NUL inside the string; a plain literal would end there and test the
    // name a. Device names match in any letter case and with an extension, but COM0, COM10 and
    // CON1 are ordinary names. The length is counted in UTF-16 units: the two four-byte characters
    // take two units each, so 127 + 4 + 124 = 255 passes and 128 + 4 + 124 = 256 fails.
    const Case cases[] = {
        {"", "The name cannot be empty."},
        {".", "The name is reserved."},
        {"..", "The name is reserved."},
        {std::string("a\0b", 3), "The name contains an invalid character."},
        {"tab\there", chars},
        {"a\x1f", chars},
        {"what?", chars},
        {"a/b", chars},
        {"a\\b", chars},
        {"a|b", chars},
        {"quote\"", chars},
        {"name.", ending},
        {"name ", ending},
        {" leading space", ""},
        {"CON", reserved},
        {"con.txt", reserved},
        {"Aux", reserved},
        {"Com1", reserved},
        {"lpt9.log", reserved},
        {"COM0", ""},
        {"COM10", ""},
        {"CON1", ""},
        {"console", ""},
        {std::string(255, 'n'), ""},
        {std::string(256, 'n'), "The name is too long."},
        {std::string(127, 'n') + "\xf0\x9f\x98\x80\xf0\x9f\x98\x80" + std::string(124, 'n'), ""},
        {std::string(128, 'n') + "\xf0\x9f\x98\x80\xf0\x9f\x98\x80" + std::string(124, 'n'), "The name is too long."},
    };
    expect_name_rules(cases, core::PathDialect::windows);
}

// The host takes every name but "/", NUL, "." and "..", up to 255 bytes.
TEST(NameRules, ValidateItemNameOnTheHost) {
    const std::string invalid = "The name contains an invalid character.";
    // The row with the byte 0xff is not valid UTF-8 and still passes. The last row puts one ASCII
    // byte before the 85 characters, so 1 + 255 = 256 bytes is one over the limit.
    const NameCase cases[] = {
        {"", "The name cannot be empty."},
        {".", "The name is reserved."},
        {"..", "The name is reserved."},
        {std::string("a\0b", 3), invalid},
        {"a/b", invalid},
        {"Meeting 10:30.txt", ""},
        {"a:b", ""},
        {"con", ""},
        {"trail.", ""},
        {"trailing space ", ""},
        {"tab\there", ""},
        {"what?|*<>\"\\", ""},
        {"bad\xff.txt", ""},
        {std::string(255, 'n'), ""},
        {std::string(256, 'n'), "The name is too long."},
        // Bytes count, not characters: 85 three-byte characters are 255 bytes.
        {[] {
             std::string s;
             for (int i = 0; i < 85; ++i) s += "\xe2\x82\xac";
             return s;
         }(),
         ""},
        {[] {
             std::string s = "n";
             for (int i = 0; i < 85; ++i) s += "\xe2\x82\xac";
             return s;
         }(),
         "The name is too long."},
    };
    expect_name_rules(cases, core::PathDialect::posix);
    // Without a dialect argument the host's rules apply; Windows does not allow a colon in a name.
    EXPECT_TRUE(validate_item_name("Meeting 10:30.txt"));
}

TEST(NameRules, SplitStemExtension) {
    using Split = std::pair<std::string, std::optional<std::string>>;
    // The last period splits the name and stays with the extension. A leading period starts no
    // extension, and the flag true marks a folder, whose name stays whole.
    EXPECT_EQ(split_stem_extension("archive.tar.gz", false), (Split{"archive.tar", ".gz"}));
    EXPECT_EQ(split_stem_extension(".env", false), (Split{".env", std::nullopt}));
    EXPECT_EQ(split_stem_extension("README", false), (Split{"README", std::nullopt}));
    EXPECT_EQ(split_stem_extension("Photos.2024", true), (Split{"Photos.2024", std::nullopt}));
}

TEST(NameRules, FreeNamesOnRealFiles) {
    test_support::TempDir dir;
    test_support::write_file(dir / "report.txt", "");
    fs::create_directory(dir / "Photos.2024");
    test_support::write_file(dir / ".env", "");
    EXPECT_EQ(unique_sibling_path(dir / "report.txt", false, name_taken_in(*linux_file_system())),
              dir / "report (1).txt");
    test_support::write_file(dir / "report (1).txt", "");
    EXPECT_EQ(unique_sibling_path(dir / "report.txt", false, name_taken_in(*linux_file_system())),
              dir / "report (2).txt");
    // For a folder and for a dot file the number follows the whole name.
    EXPECT_EQ(unique_sibling_path(dir / "Photos.2024", true, name_taken_in(*linux_file_system())),
              dir / "Photos.2024 (1)");
    EXPECT_EQ(unique_sibling_path(dir / ".env", false, name_taken_in(*linux_file_system())), dir / ".env (1)");
    // A dangling link still occupies its name.
    fs::create_symlink(dir / "nowhere", dir / "report (2).txt");
    EXPECT_EQ(unique_sibling_path(dir / "report.txt", false, name_taken_in(*linux_file_system())),
              dir / "report (3).txt");
    // The root has no sibling, so it comes back unchanged.
    EXPECT_EQ(unique_sibling_path("/", true, name_taken_in(*linux_file_system())), "/");

    // The folder search tries the bare name first and then counts from 2, while the sibling search
    // counts from 1.
    EXPECT_EQ(unique_folder_path(dir.path(), "New", name_taken_in(*linux_file_system())), dir / "New");
    fs::create_directory(dir / "New");
    EXPECT_EQ(unique_folder_path(dir.path(), "New", name_taken_in(*linux_file_system())), dir / "New (2)");
    EXPECT_EQ(unique_folder_path(dir.path(), "report.txt", name_taken_in(*linux_file_system())),
              dir / "report.txt (2)");
}

TEST(NameRules, FreeNamesFallBackToARandomNameWhenEveryNumberIsTaken) {
    std::size_t asked = 0;
    const NameTaken all_taken = [&](const fs::path&) { return ++asked, true; };
    const std::regex random_tail(R"(report \([0-9a-f]{32}\))");

    const auto sibling = unique_sibling_path("/d/report.txt", false, all_taken);
    EXPECT_EQ(sibling.parent_path(), "/d");
    EXPECT_TRUE(std::regex_match(sibling.filename().string(), random_tail)) << sibling;
    // Numbers 1 up to the last one are asked about; the random name is used without asking.
    EXPECT_EQ(asked, kLastFreeNameNumber);

    asked = 0;
    const auto folder = unique_folder_path("/d", "report", all_taken);
    EXPECT_TRUE(std::regex_match(folder.filename().string(), random_tail)) << folder;
    // The same total in another way: the bare name once, then the numbers from 2 to the last.
    EXPECT_EQ(asked, kLastFreeNameNumber);

    const std::set<std::string> taken = {"/d/a (1)", "/d/a (2)"};
    EXPECT_EQ(unique_sibling_path("/d/a", false, [&](const fs::path& p) { return taken.contains(p.string()); }),
              "/d/a (3)");
}

}  // namespace
}  // namespace tervane::ops
