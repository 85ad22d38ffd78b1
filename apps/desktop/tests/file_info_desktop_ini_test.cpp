/*
 * Tests setting and removing the folder icon line in a desktop.ini, first on text in memory and
 * then on disk. The text tests decode bytes into lines plus an encoding, edit the lines, and
 * encode them again in the same encoding with CRLF endings. The disk tests check that this edit
 * keeps the file's encoding and mode, and that a refused or failed call leaves the folder as it
 * was.
 */
#include <filesystem>

#include <gtest/gtest.h>

#include "file_info/desktop_ini_icon.hpp"
#include "file_info/desktop_ini_text.hpp"
#include "settings_test_support.hpp"
#include "tervane/testing/temp_dir.hpp"

namespace tervane::desktop {
namespace {

namespace fs = std::filesystem;
using settings_testing::FaultyWriter;
using test_support::read_file;
using test_support::write_file;

// Runs the whole path of decode, edit and encode. A failed decode is recorded by the EXPECT and
// continues with an empty text, so the caller's comparison still runs.
std::string applied(const std::string& text, const std::string& icon) {
    auto decoded = decode_desktop_ini(text);
    EXPECT_TRUE(decoded);
    DesktopIniText result = decoded.value_or(DesktopIniText{});
    result.lines = lines_with_icon(std::move(result.lines), icon);
    return encode_desktop_ini(result);
}

std::string removed(const std::string& text) {
    DesktopIniText result = decode_desktop_ini(text).value_or(DesktopIniText{});
    result.lines = lines_without_icon(result.lines);
    return encode_desktop_ini(result);
}

TEST(DesktopIniText, ApplyAndRemoveLineByLine) {
    const std::string icon = "/icons/a.ico";
    const std::string line = "IconResource=/icons/a.ico,0\r\n";
    // The icon line goes at the end of its section but before a trailing blank line. The section
    // name and the key match in any case, and an indented key is replaced in place; a key with a
    // space before the equals sign does not match, so that line stays and a new one is added. A
    // missing section is appended after exactly one blank line, reusing one already there. If the
    // section occurs twice, both copies get the line.
    const std::pair<std::string, std::string> applies[] = {
        {"", "[.ShellClassInfo]\r\n" + line},
        {"[.ShellClassInfo]\nInfoTip=x\n\n[Other]\nk=v\n",
         "[.ShellClassInfo]\r\nInfoTip=x\r\n" + line + "\r\n[Other]\r\nk=v\r\n"},
        {"[.shellclassinfo]\r\n", "[.shellclassinfo]\r\n" + line},
        {"[.ShellClassInfo]\r\n  iconRESOURCE=old,3\r\nk=v\r\n", "[.ShellClassInfo]\r\n" + line + "k=v\r\n"},
        {"[.ShellClassInfo]\r\nIconResource =spaced\r\n", "[.ShellClassInfo]\r\nIconResource =spaced\r\n" + line},
        {"[Other]\nIconResource=keep\n", "[Other]\r\nIconResource=keep\r\n\r\n[.ShellClassInfo]\r\n" + line},
        {"k=v\n\n", "k=v\r\n\r\n[.ShellClassInfo]\r\n" + line},
        {"a\n\nb\n\n[.ShellClassInfo]\n[X]\n", "a\r\n\r\nb\r\n\r\n[.ShellClassInfo]\r\n" + line + "[X]\r\n"},
        {"[.ShellClassInfo]\nIconResource=1\n[.ShellClassInfo]\nIconResource=2\n",
         "[.ShellClassInfo]\r\n" + line + "[.ShellClassInfo]\r\n" + line},
    };
    for (const auto& [before, after] : applies) EXPECT_EQ(applied(before, icon), after) << before;
    // The second pass must replace the line from the first, not add another.
    EXPECT_EQ(applied(applied("", icon), icon), "[.ShellClassInfo]\r\n" + line) << "applied twice";

    // Every matching line in the section goes, but its header stays even when nothing is left
    // under it. The same key outside the section, and blank lines, are kept.
    const std::pair<std::string, std::string> removes[] = {
        {"[.ShellClassInfo]\nIconResource=a\n iconresource=b\nk=v\n", "[.ShellClassInfo]\r\nk=v\r\n"},
        {"[.ShellClassInfo]\nIconResource=a\n", "[.ShellClassInfo]\r\n"},
        {"IconResource=outside\n[Other]\nIconResource=kept\n",
         "IconResource=outside\r\n[Other]\r\nIconResource=kept\r\n"},
        {"\n\nk=v\n\n", "\r\n\r\nk=v\r\n\r\n"},
    };
    for (const auto& [before, after] : removes) EXPECT_EQ(removed(before), after) << before;
}

TEST(DesktopIniText, EncodingsRoundTrip) {
    // The explicit lengths are needed because a string built from a bare literal ends at its first
    // zero byte.
    const std::string utf16le = std::string("\xFF\xFE") + std::string("[\0.\0", 4) + std::string("x\0\n\0", 4);
    const auto decoded = decode_desktop_ini(utf16le);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->encoding, DesktopIniEncoding::utf16_le);
    EXPECT_EQ(decoded->lines, std::vector<std::string>{"[.x"});
    // The bare LF comes back as CRLF: three characters plus CR and LF are five units, or 10 bytes
    // after the mark.
    EXPECT_EQ(encode_desktop_ini(*decoded), std::string("\xFF\xFE") + std::string("[\0.\0x\0\r\0\n\0", 10));
    // D83D DE00 is a surrogate pair: 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. The text has no
    // line ending, and encoding adds one, so 8 bytes become 12.
    const auto be = decode_desktop_ini(std::string("\xFE\xFF\0a\xD8\x3D\xDE\x00", 8));
    ASSERT_TRUE(be);
    EXPECT_EQ(be->lines, std::vector<std::string>{"a\U0001F600"});
    EXPECT_EQ(encode_desktop_ini(*be), std::string("\xFE\xFF\0a\xD8\x3D\xDE\x00\0\r\0\n", 12));
    // A UTF-8 byte order mark is remembered and written back.
    const auto marked = decode_desktop_ini("\xEF\xBB\xBFk=v");
    ASSERT_TRUE(marked);
    EXPECT_EQ(encode_desktop_ini(*marked), "\xEF\xBB\xBFk=v\r\n");
    // 0xE9 opens a multi-byte UTF-8 sequence that never continues, so the text is refused, not
    // read as Latin-1.
    EXPECT_FALSE(decode_desktop_ini("caf\xE9"));
    EXPECT_FALSE(decode_desktop_ini(std::string("\xFF\xFE\x00\xD8", 4)));  // a lone surrogate
    EXPECT_FALSE(decode_desktop_ini(std::string("\xFF\xFEx", 3)));         // an odd length
}

class DesktopIniIconTest : public ::testing::Test {
protected:
    // The icon lies beside the folder, not in it, so names() lists only what the calls under test
    // put there.
    void SetUp() override {
        fs::create_directories(folder_);
        write_file(icon_, "icon");
    }
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const auto& entry : fs::directory_iterator(folder_)) out.push_back(entry.path().filename().string());
        return out;
    }

    test_support::TempDir dir_{"tervane-desktop-ini"};
    fs::path folder_ = dir_.path() / "Photos";
    fs::path icon_ = dir_.path() / "a.ico";
    fs::path ini_ = folder_ / "desktop.ini";
};

TEST_F(DesktopIniIconTest, AppliesAndRemovesInTheFilesOwnEncoding) {
    ASSERT_TRUE(apply_desktop_ini_icon(folder_.string(), icon_.string()));
    EXPECT_EQ(read_file(ini_), "[.ShellClassInfo]\r\nIconResource=" + icon_.string() + ",0\r\n");
    // An unusual mode, so that a rewrite falling back to default permissions would show up below.
    fs::permissions(ini_, fs::perms(0640));

    const std::string utf16 = std::string("\xFF\xFE", 2) + std::string("k\0=\0v\0\n\0", 8);
    write_file(ini_, utf16);
    ASSERT_TRUE(apply_desktop_ini_icon(folder_.string(), icon_.string()));
    const auto after = decode_desktop_ini(read_file(ini_));
    ASSERT_TRUE(after);
    EXPECT_EQ(after->encoding, DesktopIniEncoding::utf16_le);
    // The old text did not end in a blank line, so one is inserted before the new section.
    EXPECT_EQ(after->lines,
              (std::vector<std::string>{"k=v", "", "[.ShellClassInfo]", "IconResource=" + icon_.string() + ",0"}));
    EXPECT_EQ(fs::status(ini_).permissions() & fs::perms::all, fs::perms(0640)) << "the mode is kept";

    ASSERT_TRUE(remove_desktop_ini_icon(folder_.string()));
    // Removal takes out only the icon line; the blank line and the header added by the apply
    // remain. The lengths are 7 units (14 bytes) for k=v and the blank line, and 19 units (38
    // bytes) for the header.
    EXPECT_EQ(read_file(ini_), std::string("\xFF\xFE", 2) + std::string("k\0=\0v\0\r\0\n\0\r\0\n\0", 14) +
                                   std::string("[\0.\0S\0h\0e\0l\0l\0C\0l\0a\0s\0s\0I\0n\0f\0o\0]\0\r\0\n\0", 38));
    EXPECT_EQ(names(), std::vector<std::string>{"desktop.ini"}) << "no temporary file left";
}

TEST_F(DesktopIniIconTest, RefusalsWriteNothing) {
    const auto code_of = [](const core::Result<void>& result) {
        return result ? std::string("ok") : std::string(core::error_code_name(result.error().code));
    };
    EXPECT_EQ(code_of(apply_desktop_ini_icon((dir_.path() / "none").string(), icon_.string())), "NOT_FOUND");
    // The path exists but is a directory, and that is reported like a missing icon.
    const auto not_icon = apply_desktop_ini_icon(folder_.string(), dir_.path().string());
    ASSERT_FALSE(not_icon);
    EXPECT_EQ(not_icon.error().message, "The icon file could not be found.");
    // A line break in the path would end the icon line early and let the rest become a line of its
    // own. These names are refused as invalid input, not as missing files, so the text is checked
    // before the disk.
    for (const auto& bad : std::vector<std::string>{"a.ico\r\nIconResource=evil", "a\n", std::string("a\0b", 3)})
        EXPECT_EQ(code_of(apply_desktop_ini_icon(folder_.string(), bad)), "INVALID_INPUT");
    EXPECT_TRUE(names().empty());

    // Remove on a folder without the file, or no folder at all: null, nothing made.
    EXPECT_TRUE(remove_desktop_ini_icon(folder_.string()));
    EXPECT_TRUE(remove_desktop_ini_icon((dir_.path() / "none").string()));
    EXPECT_TRUE(names().empty());

    // A file that does not decode: both refuse with its path, the icon line stays.
    const std::string latin1 = "[.ShellClassInfo]\r\nIconResource=caf\xE9.ico,0\r\n";
    write_file(ini_, latin1);
    // Both calls finish while the list is being built, before the first check in the loop body.
    for (const auto& result :
         {apply_desktop_ini_icon(folder_.string(), icon_.string()), remove_desktop_ini_icon(folder_.string())}) {
        ASSERT_FALSE(result);
        EXPECT_EQ(result.error().code, core::ErrorCode::InvalidInput);
        EXPECT_EQ(result.error().location, ini_.string());
    }
    EXPECT_EQ(read_file(ini_), latin1);

    // A write that fails leaves the old file whole and no temporary beside it.
    write_file(ini_, "k=v\n");
    FaultyWriter writer;
    // Only the replacement of desktop.ini itself is refused, so the failure comes at the final
    // step.
    writer.refuse_replace_to.insert(ini_);
    const auto failed = apply_desktop_ini_icon_with(folder_.string(), icon_.string(), writer);
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error().code, core::ErrorCode::AccessDenied);
    // The error names the file the user knows, not a temporary one.
    EXPECT_EQ(failed.error().location, ini_.string());
    EXPECT_EQ(read_file(ini_), "k=v\n");
    EXPECT_EQ(names(), std::vector<std::string>{"desktop.ini"});
}

}  // namespace
}  // namespace tervane::desktop
