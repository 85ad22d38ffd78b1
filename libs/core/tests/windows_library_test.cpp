/*
 * Checks how a library's name and folders are read from its description text. library_file() wraps
 * a name element and url elements in the surrounding XML, and the table compares complete results,
 * with "Lib" passed as the id.
 */
#include <gtest/gtest.h>

#include "tervane/core/windows_library.hpp"

namespace tervane::core {
namespace {

std::string library_file(std::string_view name_element, std::string_view urls) {
    return std::string(R"(<?xml version="1.0" encoding="UTF-8"?>)"
                       "\n<libraryDescription xmlns=\"http://schemas.microsoft.com/windows/2009/library\">\n") +
           std::string(name_element) + "\n<searchConnectorDescriptionList>\n" + std::string(urls) +
           "</searchConnectorDescriptionList>\n</libraryDescription>\n";
}

TEST(WindowsLibrary, NamesAndFolders) {
    struct Case {
        std::string_view label;
        std::string text;
        WindowsLibrary expected;
    };
    // The name is trimmed and its entities are decoded in one pass, so &amp;lt; becomes &lt; and
    // no further. Numeric and unknown entities stay as written. Without a plain name element the
    // id serves as the name. Folders come out sorted and without repeats, and just from file URLs
    // with a path. An unclosed url loses its own entry but not the earlier ones.
    const Case cases[] = {
        {"entity in the name", library_file("<name> Work &amp; Play </name>", ""), {"Lib", "Work & Play", {}}},
        {"entities decode once", library_file("<name>&amp;lt;</name>", ""), {"Lib", "&lt;", {}}},
        {"every entity",
         library_file("<name>&lt;&gt;&quot;&apos;&amp;&#38;&x;</name>", ""),
         {"Lib", "<>\"'&&#38;&x;", {}}},
        {"no name element", library_file("", ""), {"Lib", "Lib", {}}},
        {"name with an attribute", library_file("<name lang=\"en\">Other</name>", ""), {"Lib", "Lib", {}}},
        {"sorted without duplicates",
         library_file("",
                      "<url>file:///C:/Users/Public/Music</url>\n<url> file:///D:/Media </url>\n"
                      "<url>file:///C:/Users/Public/Music</url>\n"),
         {"Lib", "Lib", {R"(C:\Users\Public\Music)", R"(D:\Media)"}}},
        {"known folders and plain paths give nothing",
         library_file("",
                      "<url>knownfolder:{FDD39AD0-238F-46AF-ADB4-6C85480369C7}</url>"
                      "<url>C:\\Plain</url><url>\\\\srv\\share</url><url>file:///E:/a&amp;b</url>"),
         {"Lib", "Lib", {R"(E:\a&b)"}}},
        {"an unclosed url ends the scan",
         library_file("", "<url>file:///C:/A</url><url>file:///C:/B"),
         {"Lib", "Lib", {R"(C:\A)"}}},
        {"empty text", "", {"Lib", "Lib", {}}},
    };
    for (const auto& c : cases) EXPECT_EQ(read_windows_library(c.text, "Lib"), c.expected) << c.label;
}

// The drive rule belongs to the file format, not to the host it is read on.
TEST(WindowsLibrary, DrivePathsOnEveryHostAndJsonFormHasItsKeys) {
    // The text has no XML header or root element, and reading must still work.
    const auto library = read_windows_library(
        "<name>M</name><url>file:///C:/Users/u/Music</url><url>file:///srv/y</url>", "Music");
    // Without a drive letter the path keeps its forward slashes. It sorts first, although it was
    // listed second, because / comes before C.
    EXPECT_EQ(library.paths, (std::vector<std::string>{R"(/srv/y)", R"(C:\Users\u\Music)"}));
    EXPECT_EQ(json::to_compact(library), R"({"id":"Music","name":"M","paths":["/srv/y","C:\\Users\\u\\Music"]})");
}

}  // namespace
}  // namespace tervane::core
