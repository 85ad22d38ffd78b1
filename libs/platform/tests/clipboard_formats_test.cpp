/*
 * Checks the texts and byte blocks that carry a file list over the clipboard, in both directions.
 * One payload constant is written to the text targets, and some of those results are then offered
 * back to the reader, so writers and reader are tested against each other as well as against
 * literals. The Windows tests do the same with a drop-files block and check the drop effect that
 * tells a cut from a copy.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tervane/platform/clipboard_formats.hpp"
#include "tervane/platform/windows_clipboard_formats.hpp"

namespace tervane::platform {
namespace {

using namespace std::string_literals;

// The space and the accented letters make the encodings differ: URIs carry %20 and %C3%A9, while
// plain text and JSON keep the characters. The quotes in the internal text force escaping inside
// the JSON string.
const ClipboardPayload kCut{{"/home/u/a b.txt", "/home/u/\u00e9t\u00e9"}, true, "{\"tab\":1}"};

TEST(ClipboardFormats, WritesEachTargetOfAFileList) {
    EXPECT_EQ(gnome_copied_files(kCut), "cut\nfile:///home/u/a%20b.txt\nfile:///home/u/%C3%A9t%C3%A9");
    // A newline precedes each URI instead of following it, so an empty list leaves the bare
    // operation word.
    EXPECT_EQ(gnome_copied_files({}), "copy");
    EXPECT_EQ(uri_list(kCut), "file:///home/u/a%20b.txt\r\nfile:///home/u/%C3%A9t%C3%A9\r\n");
    EXPECT_EQ(plain_text_paths(kCut), "/home/u/a b.txt\n/home/u/\u00e9t\u00e9");
    EXPECT_EQ(kde_cut_selection(true), "1");
    EXPECT_EQ(kde_cut_selection(false), "0");
    EXPECT_EQ(tervane_files(kCut),
              R"({"paths":["/home/u/a b.txt","/home/u/été"],"cut":true,"internal":"{\"tab\":1}"})");
    EXPECT_EQ(tervane_files({}), R"({"paths":[],"cut":false})");
}

TEST(ClipboardFormats, ReadsTheListAnotherProgramOffered) {
    const std::string own = tervane_files(kCut);
    struct Case {
        std::string name;
        ClipboardOffer offer;
        ClipboardPayload expected;
    };
    // Offers hold the own payload, the GNOME list, the KDE cut flag and the URI list, in that
    // order. The internal text survives only when another list confirms both paths and cut;
    // otherwise that list decides, and an own payload alone yields nothing.
    const Case cases[] = {
        {"own payload agreeing with the list", {own, gnome_copied_files(kCut), {}, uri_list(kCut)}, kCut},
        {"own payload alone is planted", {own, {}, {}, {}}, {}},
        {"own payload whose cut disagrees",
         {own, gnome_copied_files({kCut.paths, false, {}}), {}, {}},
         {kCut.paths, false, {}}},
        {"own payload naming other paths", {own, "cut\nfile:///x", {}, {}}, {{"/x"}, true, {}}},
        {"own payload not JSON", {"{paths", "copy\nfile:///x", {}, {}}, {{"/x"}, false, {}}},
        {"own payload not UTF-8", {"{\"paths\":[\"\xff\"]}", {}, {}, {}}, {}},
        {"GNOME cut, remote and broken URIs skipped",
         {{}, "cut\nfile:///a\nsftp://host/b\nfile://host/c\nfile:///d%2\n\nfile://localhost/e", {}, {}},
         {{"/a", "/e"}, true, {}}},
        {"GNOME list without copy or cut falls back",
         {{}, "move\nfile:///a", {}, "file:///b\r\n"},
         {{"/b"}, false, {}}},
        {"URI list with comments, LF ends and a KDE cut",
         {{}, {}, "1", "# comment\r\nfile:///a\nhttp://x/y\r\nfile:///b%20c"},
         {{"/a", "/b c"}, true, {}}},
        {"URI list, KDE says copy", {{}, {}, "0", "file:///a\r\n"}, {{"/a"}, false, {}}},
        {"URI list without local files", {{}, {}, "1", "https://example.com/\r\n"}, {}},
        {"nothing offered", {}, {}},
    };
    for (const auto& c : cases) EXPECT_EQ(read_clipboard_offer(c.offer), c.expected) << c.name;
}

TEST(WindowsClipboardFormats, WritesAndReadsDropFilesBlocks) {
    const std::string block = dropfiles_block({"C:\\a", "D:\\\U0001F600"});
    // The s suffix keeps the embedded zero bytes, at which a plain literal turned into a string
    // would end. U+1F600 needs two 16-bit units, D83D and DE00, stored low byte first.
    EXPECT_EQ(block,
              "\x14\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\x01\0\0\0"s
              "C\0:\0\\\0a\0\0\0"s
              "D\0:\0\\\0\x3d\xd8\x00\xde\0\0"s
              "\0\0"s);
    EXPECT_EQ(dropfiles_paths(block), (std::vector<std::string>{"C:\\a", "D:\\\U0001F600"}));
    EXPECT_EQ(dropfiles_block({}), "\x14\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\x01\0\0\0\0\0"s);

    const std::string ansi_header = "\x14\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0"s;
    const std::string wide_header = "\x14\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\x01\0\0\0"s;
    const std::pair<std::string, std::vector<std::string>> cases[] = {
        {ansi_header + "C:\\caf\xe9\0\0D:\\b\0"s, {"C:\\caf\uFFFD", "D:\\b"}},
        {wide_header + "a\0\0\0\0\0b\0\0\0"s, {"a"}},  // names after the empty one are not read
        {wide_header + "a\0\0\0b\0"s, {"a"}},          // an unclosed name is dropped
        {wide_header.substr(0, 19), {}},
        {"\x16\0\0\0"s + wide_header.substr(4) + "a\0"s, {}},  // the list starts at the end
    };
    for (const auto& [bytes, paths] : cases) EXPECT_EQ(dropfiles_paths(bytes), paths);
}

TEST(WindowsClipboardFormats, TellsACutFromACopy) {
    EXPECT_EQ(preferred_drop_effect(true), "\x02\0\0\0"s);
    EXPECT_EQ(preferred_drop_effect(false), "\x01\0\0\0"s);
    // A cut needs the value to be exactly 2 in four bytes: 3 also contains that bit but counts as
    // no cut, as do short and empty data.
    const std::pair<std::string, bool> cases[] = {
        {"\x02\0\0\0"s, true},  {"\x03\0\0\0"s, false}, {"\x05\0\0\0"s, false},
        {"\x01\0\0\0"s, false}, {"\x02\0\0"s, false},   {""s, false},
    };
    for (const auto& [bytes, cut] : cases) EXPECT_EQ(drop_effect_is_cut(bytes), cut);
}

}  // namespace
}  // namespace tervane::platform
