// The one key for "the same path", in both dialects: one case table, one loop.

#include <gtest/gtest.h>

#include "tervane/core/path_key.hpp"

namespace tervane::core {
namespace {

struct KeyCase {
    std::string_view input;
    PathDialect dialect;
    std::string_view key;
};

constexpr auto win = PathDialect::windows;
constexpr auto host = PathDialect::posix;

constexpr KeyCase kKeys[] = {
    // A trailing blank or dot is part of the name: never trimmed.
    {"/d/report ", host, "/d/report "},
    {" /d/report", host, " /d/report"},
    {R"(C:\d\report )", win, R"(c:\d\report )"},
    {"/d/report.", host, "/d/report."},
    {R"(C:\d\report.)", win, R"(c:\d\report.)"},
    // Runs of separators collapse; trailing ones go, a root's stays.
    {"//d//report//", host, "/d/report"},
    {R"(C:\\d//report\)", win, R"(c:\d\report)"},
    {"/", host, "/"},
    {"//", host, "/"},
    {R"(C:\)", win, R"(c:\)"},
    {"C:/", win, R"(c:\)"},
    {"C:", win, "c:"},
    {"", host, ""},
    // "." goes, ".." takes away the name before it and climbs no higher than a root.
    {"/d/./a/../report", host, "/d/report"},
    {"/..", host, "/"},
    {"a/../../b", host, "../b"},
    {R"(C:\d\..\..\x)", win, R"(c:\x)"},
    // A relative name that reads as a drive keeps a "." in front, or its key would read as a drive.
    {R"(.\c:.\)", win, R"(.\c:.)"},
    {R"(a\..\D:x)", win, R"(.\d:x)"},
    // Case: folded in full on Windows, kept on the host.
    {"/D/Report", host, "/D/Report"},
    {R"(C:\D\ÉTÉ)", win, R"(c:\d\été)"},
    {"İ", win, "i\xcc\x87"},
    // UNC: the leading pair stays, the share's case folds; the host reads "\" as a name byte.
    {R"(\\srv\Share\\x)", win, R"(\\srv\share\x)"},
    {"//srv/share", win, R"(\\srv\share)"},
    {R"(\\srv\share)", host, R"(\\srv\share)"},
    {R"(/a\b)", host, R"(/a\b)"},
};

TEST(PathKey, OneTableForBothDialects) {
    for (const auto& c : kKeys) EXPECT_EQ(path_key(c.input, c.dialect).text(), c.key) << c.input;
}

TEST(PathKey, WithinAndEquality) {
    struct Case {
        std::string_view path, root;
        PathDialect dialect;
        bool within;
    };
    const Case cases[] = {
        {"/d/report", "/d", host, true},
        {"/d/report ", "/d/report", host, false},
        {"/d", "/d/", host, true},
        {"/d2", "/d", host, false},
        {"/anything", "/", host, true},
        {"/d", "", host, false},
        {R"(C:\Users\bob)", "c:/users", win, true},
        {R"(C:\Users2)", R"(C:\Users)", win, false},
        {R"(C:\x)", R"(C:\)", win, true},
        {R"(\\srv\share\x)", R"(\\SRV\share)", win, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(key_within(path_key(c.path, c.dialect), path_key(c.root, c.dialect)), c.within)
            << c.path << " in " << c.root;
    EXPECT_NE(path_key("/d/report"), path_key("/d/report "));
    EXPECT_EQ(path_key(R"(C:\D\Report)", win), path_key("c:/d/report/", win));
}

}  // namespace
}  // namespace tervane::core
