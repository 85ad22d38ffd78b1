/*
 * Builds shortcut files byte by byte and checks what parse_shell_link and shell_link_target make
 * of them. LinkBytes appends the fields, the functions after it lay out one kind of shortcut
 * apiece, and the tests compare the parsed fields and the chosen target. Damage in the header, id
 * list or LinkInfo must make parsing fail, while damage in later parts must still leave a usable
 * link. The last test sends paths through write_shell_link and back.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "tervane/platform/shell_link_format.hpp"

namespace tervane::platform {
namespace {

// Shortcut bytes put together field by field, as another program would write them.
class LinkBytes {
public:
    // Low byte first, whatever the byte order of the machine running the test.
    LinkBytes& u16(std::uint16_t v) {
        bytes_ += static_cast<char>(v & 0xFF);
        bytes_ += static_cast<char>(v >> 8);
        return *this;
    }
    // Four bytes, lowest first: 0x314 is written as 14 03 00 00.
    LinkBytes& u32(std::uint32_t v) {
        for (int i = 0; i < 4; ++i) bytes_ += static_cast<char>((v >> (8 * i)) & 0xFF);
        return *this;
    }
    LinkBytes& raw(std::string_view text) {
        bytes_ += text;
        return *this;
    }
    LinkBytes& zeros(std::size_t count) {
        bytes_.append(count, '\0');
        return *this;
    }
    // Writes the UTF-16 units without a terminator; a caller that needs one adds u16(0).
    LinkBytes& wide(std::u16string_view text) {
        for (const char16_t c : text) u16(c);
        return *this;
    }
    // The size field, the class id and the flags take 4 + 16 + 4 = 24 bytes, and zeros fill the
    // rest up to 0x4C. The class id is given with its length of 16 because a plain literal would
    // end at its first zero byte.
    LinkBytes& header(std::uint32_t flags) {
        u32(0x4C).raw(std::string("\x01\x14\x02\x00\x00\x00\x00\x00\xC0\x00\x00\x00\x00\x00\x00\x46", 16));
        return u32(flags).zeros(0x4C - 24);
    }
    // A StringData text: its unit count, then the units.
    LinkBytes& counted(std::u16string_view text) { return u16(static_cast<std::uint16_t>(text.size())).wide(text); }
    const std::string& str() const { return bytes_; }

private:
    std::string bytes_;
};

constexpr std::uint32_t kIdList = 0x1, kLinkInfo = 0x2, kName = 0x4, kRelative = 0x8, kWorkingDir = 0x10,
                        kArguments = 0x20, kIcon = 0x40, kUnicode = 0x80, kExpString = 0x200;

// LinkInfo of header size 0x1C: a local base path and a suffix in ANSI.
void ansi_local_info(LinkBytes& b, std::string_view base, std::string_view suffix) {
    // Offsets count from the start of the LinkInfo: 0x1C bytes of header, then a volume id of 0x11
    // bytes, so the base path starts at 45. For "C:\Tools\" and "app.exe" the suffix starts at 45
    // + 9 + 1 = 55 and the whole size is 55 + 7 + 1 = 63.
    const auto base_at = static_cast<std::uint32_t>(0x1C + 0x11);
    const auto suffix_at = static_cast<std::uint32_t>(base_at + base.size() + 1);
    b.u32(static_cast<std::uint32_t>(suffix_at + suffix.size() + 1)).u32(0x1C).u32(1).u32(0x1C).u32(base_at).u32(0);
    b.u32(suffix_at);
    b.u32(0x11).u32(3).u32(0x1234).u32(0x10).zeros(1);  // volume id with an empty label
    b.raw(base).zeros(1).raw(suffix).zeros(1);
}

std::string local_ansi(std::string_view base, std::string_view suffix) {
    LinkBytes b;
    // The id list is a two-byte count of 4 and then four bytes, which the reader has to step over
    // to reach the LinkInfo.
    b.header(kIdList | kLinkInfo).u16(4).raw(std::string("\x02\x00\x00\x00", 4));
    ansi_local_info(b, base, suffix);
    return b.u32(0).str();
}

std::string local_unicode() {
    // Header 0x24: the Unicode base path wins over a different ANSI one.
    const std::u16string wide = u"C:\\\u00e9t\u00e9.txt";
    // Offsets run 36, 53, 58 and 59. The five bytes between 53 and 58 hold the ANSI path "C:\?"
    // and its zero. The wide path therefore starts at an odd offset, so its units are not aligned
    // in the file.
    const std::uint32_t volume = 0x24, ansi = volume + 0x11, suffix = ansi + 5, wide_at = suffix + 1;
    // The wide path has 10 units and a terminator, so its suffix starts at 59 + 2 * 11 = 81, and
    // the two bytes of that empty suffix make the whole size 83.
    const auto wide_suffix = static_cast<std::uint32_t>(wide_at + 2 * (wide.size() + 1));
    LinkBytes b;
    b.header(kLinkInfo);
    b.u32(wide_suffix + 2).u32(0x24).u32(1).u32(volume).u32(ansi).u32(0).u32(suffix).u32(wide_at).u32(wide_suffix);
    b.u32(0x11).u32(3).u32(0).u32(0x10).zeros(1);
    // In order: the ANSI path, its zero, an empty ANSI suffix, the wide path, its terminator and
    // an empty wide suffix. The order must match the offsets above.
    b.raw("C:\\?").zeros(1).zeros(1).wide(wide).u16(0).u16(0);
    return b.u32(0).str();
}

std::string share() {
    const std::string net = "\\\\server\\share";
    // The share name has 14 characters, so the suffix starts at 28 + 20 + 14 + 1 = 63. Neither
    // text carries the backslash between them, so the reader must put it in.
    const std::uint32_t link_at = 0x1C, suffix_at = static_cast<std::uint32_t>(link_at + 0x14 + net.size() + 1);
    const std::string suffix = "docs\\a.txt";
    LinkBytes b;
    b.header(kLinkInfo);
    b.u32(static_cast<std::uint32_t>(suffix_at + suffix.size() + 1)).u32(0x1C).u32(2).u32(0).u32(0).u32(link_at);
    b.u32(suffix_at);
    b.u32(static_cast<std::uint32_t>(0x14 + net.size() + 1)).u32(0).u32(0x14).u32(0).u32(0x20000);
    b.raw(net).zeros(1).raw(suffix).zeros(1);
    return b.u32(0).str();
}

// Both texts sit in fixed fields of 260 bytes and 260 wide units, so neither argument may be
// longer; the padding counts are unsigned and would wrap round.
std::string environment(std::string_view ansi, std::u16string_view wide) {
    LinkBytes b;
    b.header(kExpString | kUnicode);
    b.u32(0x10).u32(0xA0000003).zeros(8);  // another block first
    // The block size 0x314 is 788 bytes: 4 + 4 for size and signature, 260 for the ANSI text and
    // 520 for the wide one.
    b.u32(0x314).u32(0xA0000001).raw(ansi).zeros(260 - ansi.size()).wide(wide).zeros(520 - 2 * wide.size());
    return b.u32(0).str();
}

std::string string_data() {
    LinkBytes b;
    b.header(kName | kRelative | kWorkingDir | kArguments | kIcon | kUnicode);
    // The texts carry no labels, so they must come in the order of their flags, from kName up to
    // kIcon.
    b.counted(u"Notes").counted(u"..\\notes.txt").counted(u"C:\\Docs").counted(u"-x \u03bb").counted(u"shell32.dll");
    return b.u32(0).str();
}

std::string ansi_string_data() {
    LinkBytes b;
    b.header(kName);
    // Without kUnicode the count of 4 means four single bytes, the last of them 0xE9.
    return b.u16(4).raw("Caf\xE9").u32(0).str();
}

// A local path in the LinkInfo, then what comes after it in the file.
std::string local_then(std::uint32_t flags, const std::function<void(LinkBytes&)>& rest) {
    LinkBytes b;
    b.header(kLinkInfo | flags);
    ansi_local_info(b, "C:\\Windows\\", "notepad.exe");
    // Nothing is appended after rest, so the callback writes the closing zero block itself or
    // leaves the file without one.
    rest(b);
    return b.str();
}

TEST(ShellLinkFormat, ReadsTheTargetFromEachPlaceAShortcutKeepsIt) {
    struct Case {
        std::string name;
        std::string bytes;
        std::optional<std::string> target;
    };
    const Case cases[] = {
        {"ANSI base and suffix after an id list", local_ansi("C:\\Tools\\", "app.exe"), "C:\\Tools\\app.exe"},
        {"Unicode base path first", local_unicode(), "C:\\\u00e9t\u00e9.txt"},
        {"share name and suffix", share(), "\\\\server\\share\\docs\\a.txt"},
        {"environment target unexpanded", environment("%windir%\\ansi.exe", u"%windir%\\notepad.exe"),
         "%windir%\\notepad.exe"},
        {"environment target in ANSI only", environment("%windir%\\ansi.exe", u""), "%windir%\\ansi.exe"},
        // The LinkInfo's path before the unexpanded form of the same target.
        {"LinkInfo over the environment target",
         local_then(kExpString | kUnicode,
                    [](LinkBytes& b) {
                        // The wide text has 20 units, or 40 bytes, hence the padding of 520 - 40.
                        b.u32(0x314).u32(0xA0000001).zeros(260).wide(u"%windir%\\notepad.exe").zeros(520 - 40).u32(0);
                    }),
         "C:\\Windows\\notepad.exe"},
        {"only a relative path", string_data(), "..\\notes.txt"},
        {"an empty base path", local_ansi("", ""), std::nullopt},
    };
    for (const auto& c : cases) {
        const auto link = parse_shell_link(c.bytes);
        // Parsing must succeed even for the empty base path: a well-formed shortcut without a
        // target is a link whose target is absent, not an error.
        ASSERT_TRUE(link) << c.name;
        EXPECT_EQ(shell_link_target(*link), c.target) << c.name;
    }
}

TEST(ShellLinkFormat, ReadsTheStringData) {
    const auto link = parse_shell_link(string_data());
    ASSERT_TRUE(link);
    EXPECT_EQ(link->name, "Notes");
    EXPECT_EQ(link->relative_path, "..\\notes.txt");
    EXPECT_EQ(link->working_dir, "C:\\Docs");
    EXPECT_EQ(link->arguments, "-x \u03bb");
    EXPECT_EQ(link->icon_location, "shell32.dll");
    const auto ansi = parse_shell_link(ansi_string_data());
    ASSERT_TRUE(ansi);
    // An ANSI text in the Western Windows code page.
    EXPECT_EQ(ansi->name, "Caf\u00e9");
}

TEST(ShellLinkFormat, RefusesBytesThatAreNotAWholeShortcut) {
    const std::string whole = local_ansi("C:\\Tools\\", "app.exe");
    std::string wrong_size = whole;
    // The first byte belongs to the header size and byte 4 is the first of the class id, so these
    // two copies differ from a valid file in one byte apiece.
    wrong_size[0] = 0x4D;
    std::string wrong_class = whole;
    wrong_class[4] = 0x02;
    std::string unterminated = string_data();
    // Six bytes are the closing zero block and one UTF-16 unit, so the icon text counts 11 units
    // but has 10.
    unterminated.resize(unterminated.size() - 6);  // inside the last text
    LinkBytes overcounted;
    overcounted.header(kName | kUnicode).u16(0xFFFF).wide(u"ab").u32(0);  // a count far past the end
    // The LinkInfo cut drops 12 bytes, the closing block and "app.exe" with its zero, so the
    // declared size runs past the end. The id list cut leaves its count and one of its four bytes.
    const std::pair<std::string, std::string> cases[] = {
        {"empty", ""},
        {"header only half there", whole.substr(0, 40)},
        {"cut inside the LinkInfo", whole.substr(0, whole.size() - 12)},
        {"cut inside the id list", whole.substr(0, 0x4C + 3)},
        {"header size not 0x4C", wrong_size},
        {"another class id", wrong_class},
    };
    for (const auto& [name, bytes] : cases) EXPECT_FALSE(parse_shell_link(bytes)) << name;

    // Damage past the target's structures ends the reading there and keeps what came before.
    const std::pair<std::string, std::string> later[] = {
        {"cut inside the environment block", environment("%a%", u"%a%").substr(0, 0x4C + 16 + 300)},
        {"cut inside the string data", unterminated},
        {"a text counted past the end", overcounted.str()},
    };
    for (const auto& [name, bytes] : later) EXPECT_TRUE(parse_shell_link(bytes)) << name;
    const auto padded = parse_shell_link(local_then(kArguments | kUnicode, [](LinkBytes& b) {
        // The count of 300 units asks for 600 bytes, but 10 + 40 follow. The arguments must come
        // back absent while the LinkInfo target read earlier survives.
        b.u16(300).wide(u"--run").zeros(40);  // arguments counted past their padding and the file's end
    }));
    ASSERT_TRUE(padded);
    EXPECT_EQ(shell_link_target(*padded), "C:\\Windows\\notepad.exe");
    EXPECT_FALSE(padded->arguments);
}

TEST(ShellLinkFormat, WritesWhatItReadsBack) {
    struct Case {
        std::string target;
        std::optional<std::string> working_dir;
    };
    const Case cases[] = {
        {"/home/u/Docs/\u00e9t\u00e9 \U0001F600.txt", "/home/u/Docs"},
        {"/", std::nullopt},
    };
    for (const auto& c : cases) {
        // The first path has accented letters and a character outside the 16-bit range, which
        // needs two UTF-16 units, so a loss in either direction of the conversion would show.
        const auto link = parse_shell_link(write_shell_link(c.target, c.working_dir));
        ASSERT_TRUE(link) << c.target;
        EXPECT_EQ(shell_link_target(*link), c.target);
        EXPECT_EQ(link->local_path, c.target);
        EXPECT_EQ(link->name, "Tervane shortcut");
        EXPECT_EQ(link->working_dir, c.working_dir);
        EXPECT_FALSE(link->environment_target);
        EXPECT_FALSE(link->network_path);
    }
}

}  // namespace
}  // namespace tervane::platform
