/*
 * Checks the conversion between paths and file URIs in both directions and for both path dialects.
 * Two decoders face the same inputs: the strict one refuses what it cannot decode exactly, while
 * the tolerant one keeps or replaces the damaged part. The dialect is passed as an argument, so
 * Windows rules are tested on any host.
 */
#include <gtest/gtest.h>

#include "tervane/core/file_uri.hpp"

namespace tervane::core {
namespace {

constexpr auto windows = PathDialect::windows;
constexpr auto posix = PathDialect::posix;

// An empty optional means that the decoder refuses the URI.
struct DecodeCase {
    std::string_view uri;
    std::optional<std::string_view> strict, tolerant;
};

TEST(FileUri, DecodersWindows) {
    // Neither decoder accepts a superset of the other: only the strict one takes "localhost" as
    // host, and only the tolerant one takes an upper-case scheme or a broken escape, which it
    // leaves as written. The lengths given by hand keep an embedded NUL in the view: C, colon,
    // backslash, a and NUL make 5.
    const DecodeCase cases[] = {
        {"file:///C:/Users/x%20y", R"(C:\Users\x y)", R"(C:\Users\x y)"},
        {"file://localhost/C:/x", R"(C:\x)", std::nullopt},
        {"file://srv/share", std::nullopt, std::nullopt},
        {"FILE:///C:/x", std::nullopt, R"(C:\x)"},
        {"file:///C:/a%2", std::nullopt, R"(C:\a%2)"},
        {"file:///C:/a%zz", std::nullopt, R"(C:\a%zz)"},
        {"file:///home/u", "/home/u", "/home/u"},
        {"file://", std::nullopt, std::nullopt},
        {"file:///", "/", "/"},
        {"file:///C:/a%FFb", std::nullopt, "C:\\a\ufffdb"},
        {"file:///C:/a%00", std::nullopt, std::string_view("C:\\a\0", 5)},
        {std::string_view("file:///a\0", 10), std::nullopt, std::string_view("/a\0", 3)},
        {"file:////srv/share/x", "//srv/share/x", "//srv/share/x"},
        {"file:///1:/x", R"(1:\x)", "/1:/x"},
        {"http://example.com/", std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(file_uri_to_path(c.uri, windows), c.strict) << c.uri;
        EXPECT_EQ(decode_file_uri(c.uri, windows), c.tolerant) << c.uri;
    }
}

TEST(FileUri, DecodersPosix) {
    // Without drive letters "/C:/x" keeps its leading slash, and a decoded %5C is an ordinary
    // character of the name. The tolerant decoder puts one U+FFFD for the cut-off sequence E2 82,
    // but two for the unrelated bytes FF and FE.
    const DecodeCase cases[] = {
        {"file:///home/u/a%20b", "/home/u/a b", "/home/u/a b"},
        {"file://localhost/home/u", "/home/u", std::nullopt},
        {"file:///C:/x", "/C:/x", "/C:/x"},
        {"file:///", "/", "/"},
        {"file://host/x", std::nullopt, std::nullopt},
        {"File:///tmp/%E2%82", std::nullopt, "/tmp/\ufffd"},
        {"file:///a%5Cb", R"(/a\b)", R"(/a\b)"},
        // A name on this host is bytes: the strict decoder keeps them.
        {"file:///tmp/bad%FF%FE.txt", "/tmp/bad\xFF\xFE.txt", "/tmp/bad\ufffd\ufffd.txt"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(file_uri_to_path(c.uri, posix), c.strict) << c.uri;
        EXPECT_EQ(decode_file_uri(c.uri, posix), c.tolerant) << c.uri;
    }
}

TEST(FileUri, PathToUri) {
    struct Case {
        std::string_view path;
        PathDialect dialect;
        std::string_view uri;
    };
    // A backslash becomes a slash in the Windows dialect and %5C in the other. The percent sign
    // itself must be escaped as %25, or decoding would take it for the start of an escape.
    const Case cases[] = {
        {R"(C:\Program Files\a#b.txt)", windows, "file:///C:/Program%20Files/a%23b.txt"},
        {R"(\\srv\share\x)", windows, "file:////srv/share/x"},
        {"", windows, "file:///"},
        {"\u00e9", windows, "file:///%C3%A9"},
        {"a-b.c:d_e~f%", windows, "file:///a-b.c:d_e~f%25"},
        {"/home/u/a b", posix, "file:///home/u/a%20b"},
        {R"(/home/u/a\b)", posix, "file:///home/u/a%5Cb"},
        {"rel/x", posix, "file:///rel/x"},
        {"", posix, "file:///"},
    };
    for (const auto& c : cases) EXPECT_EQ(path_to_file_uri(c.path, c.dialect), c.uri) << c.path;

    // The two directions meet.
    EXPECT_EQ(file_uri_to_path(path_to_file_uri("/home/u/\u00e9 #%", posix), posix), "/home/u/\u00e9 #%");
    EXPECT_EQ(file_uri_to_path(path_to_file_uri(R"(D:\x y\z)", windows), windows), R"(D:\x y\z)");
}

}  // namespace
}  // namespace tervane::core
