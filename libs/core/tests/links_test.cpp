/*
 * Checks the reading and writing of two link file formats, desktop entries and internet shortcuts,
 * and the rules for web addresses and link names. The tests are mostly tables of input and
 * expected result, where nullopt means that the text is refused or yields no link. What the
 * writers produce is fed back to the readers, so the escaping on one side has to match the
 * unescaping on the other.
 */
#include <gtest/gtest.h>

#include "tervane/core/links.hpp"

namespace tervane::core {
namespace {

TEST(Links, DesktopEntries) {
    struct Case {
        std::string_view label, text;
        std::optional<DesktopLink> link;
    };
    // Repeated keys follow two rules: with Name=one, Name=two, URL=a, URL=b the first name and the
    // last address win, giving "b" and "one". In the escapes row the known sequences are decoded,
    // while the unknown \q and the lone backslash at the end of the line stay as they are.
    const Case cases[] = {
        {"blanks around the address", "[Desktop Entry]\nType=Link\nURL=  https://example.com/a  \n",
         DesktopLink{"https://example.com/a", std::nullopt, std::nullopt}},
        {"not a link", "[Desktop Entry]\nType=Application\nURL=https://x\n", std::nullopt},
        {"escaped name and CRLF lines", "[Desktop Entry]\r\nType=Link\r\nName=A\\sB\r\nURL=/tmp/x\r\nIcon=folder\r\n",
         DesktopLink{"/tmp/x", "A B", "folder"}},
        {"second group ends the reading", "[Desktop Entry]\nType=Link\n[Other]\nURL=https://x\n", std::nullopt},
        {"group before is passed over", "[Other]\nURL=https://no\n[Desktop Entry]\nType=Link\nURL=https://yes\n",
         DesktopLink{"https://yes", std::nullopt, std::nullopt}},
        {"first Name, last URL", "[Desktop Entry]\nType=Link\nName=one\nName=two\nURL=a\nURL=b\n",
         DesktopLink{"b", "one", std::nullopt}},
        {"keys are case-sensitive", "[Desktop Entry]\ntype=Link\nURL=a\n", std::nullopt},
        {"localised name is another key", "[Desktop Entry]\nType=Link\nName[de]=x\nURL=a\n",
         DesktopLink{"a", std::nullopt, std::nullopt}},
        {"URL blank after unescaping", "[Desktop Entry]\nType=Link\nURL=\\s\n", std::nullopt},
        {"group header case", "[desktop entry]\nType=Link\nURL=a\n", std::nullopt},
        {"comments, empty lines and lines without =",
         "# c\n\n[Desktop Entry]\n  # c2\nnoequals\n Type = Link \nURL=a=b\n",
         DesktopLink{"a=b", std::nullopt, std::nullopt}},
        {"escapes", "[Desktop Entry]\nType=Link\nURL=x\nName=a\\\\b\\nc\\td\\qe\\\n",
         DesktopLink{"x", "a\\b\nc\td\\qe\\", std::nullopt}},
        {"empty", "", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(parse_desktop_entry(c.text), c.link) << c.label;
}

TEST(Links, WritesDesktopLinkOnFixedLines) {
    EXPECT_EQ(write_desktop_link("My link", "https://example.com"),
              "[Desktop Entry]\nVersion=1.0\nType=Link\nName=My link\nURL=https://example.com\n"
              "Icon=emblem-symbolic-link\n");
    // A raw line break in a value would end its line and let the rest be read as another key, so
    // backslash, newline, carriage return and tab must leave the writer escaped.
    const std::string text = write_desktop_link("a\\b\nc\rd\te", "/x\ny");
    // The newlines on both sides of the pattern make it match a whole line, not a part of one.
    EXPECT_NE(text.find("\nName=a\\\\b\\nc\\rd\\te\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\nURL=/x\\ny\n"), std::string::npos) << text;
    auto back = parse_desktop_entry(text);
    // Stops the test here if nothing was parsed, since the next lines dereference the result.
    ASSERT_TRUE(back);
    EXPECT_EQ(back->name, "a\\b\nc\rd\te");
    EXPECT_EQ(back->url, "/x\ny");
}

TEST(Links, InternetShortcuts) {
    struct Case {
        std::string_view label, text;
        std::optional<std::string> address;
    };
    const Case cases[] = {
        {"lower-case header and key", "[internetshortcut]\r\nurl=https://a\r\n", "https://a"},
        {"empty URL does not replace", "[InternetShortcut]\nURL=https://a\nURL=\n", "https://a"},
        {"last wins", "[InternetShortcut]\nURL=https://a\nURL=https://b\n", "https://b"},
        {"other section", "[Other]\nURL=https://a\n", std::nullopt},
        {"section stops and restarts",
         "[InternetShortcut]\nURL=https://a\n[Other]\nURL=https://b\n[InternetShortcut]\n;URL=https://c\n",
         "https://a"},
        {"second section counts again", "[Other]\nURL=https://b\n[InternetShortcut]\nURL = https://c \n", "https://c"},
        {"no section", "URL=https://a\n", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(parse_internet_shortcut(c.text), c.address) << c.label;
    // The writer ends its lines with CRLF, though the reader takes a bare LF too.
    EXPECT_EQ(write_internet_shortcut("https://a"), "[InternetShortcut]\r\nURL=https://a\r\n");
    EXPECT_EQ(parse_internet_shortcut(write_internet_shortcut("https://a")), "https://a");
}

TEST(Links, WebUrls) {
    // The prefix has 7 bytes, so 7 + 2041 gives exactly 2048, the longest address accepted; the
    // last row adds one byte and is refused.
    const std::string at_limit = "http://" + std::string(2048 - 7, 'a');
    struct Case {
        std::string text;
        bool web;
    };
    const Case cases[] = {
        {"  https://example.com/x  ", true},
        {"HTTP://EXAMPLE.COM", true},
        {"http://", true},
        {"https://exa mple.com", false},
        {"https://a\u00a0b", false},
        {"https://a\u2028b", false},
        {"https://a\u0085b", false},
        {"https://a\tb", false},
        {"https://a\x7f", false},
        {"ftp://example.com", false},
        {"example.com", false},
        {at_limit, true},
        {at_limit + "a", false},
    };
    // Only the first 40 bytes are printed, or a failing row at the limit would flood the output.
    for (const auto& c : cases) EXPECT_EQ(is_web_url(c.text), c.web) << c.text.substr(0, 40);
}

TEST(Links, LinkNames) {
    EXPECT_EQ(validate_link_name("  Report  "), "Report");
    // The explicit length 3 keeps the NUL inside the name; built from the bare literal, the view
    // would end before it and read as the valid name "a".
    const std::string_view refused[] = {
        "", "   ", ".", "..", " .. ", "a/b", "a\\b", std::string_view("a\0b", 3), "a\x01", "a\u0085b", "a\x7f"};
    for (std::string_view name : refused) EXPECT_EQ(validate_link_name(name), std::nullopt) << name;
    // Just the exact names "." and ".." are refused, after trimming; leading dots alone do no
    // harm.
    EXPECT_EQ(validate_link_name("...x"), "...x");
    EXPECT_EQ(shortcut_file_name("  Notes "), "Notes - Shortcut.lnk");
}

}  // namespace
}  // namespace tervane::core
