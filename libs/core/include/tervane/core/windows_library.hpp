#pragma once
// Windows Library descriptions (".library-ms"): the display name and the folders given as file
// URIs. A plain scan for literal tags, not an XML parser: it never fails, and a file without
// usable elements gives its stem as the name and no folders.

#include <string>
#include <string_view>
#include <vector>

#include "tervane/core/json_codec.hpp"
#include "tervane/core/path_rules.hpp"

namespace tervane::core {

struct WindowsLibrary {
    std::string id;                  // the file stem
    std::string name;                // the first <name> element, or the stem
    std::vector<std::string> paths;  // the <url> folders, sorted by bytes, without duplicates

    bool operator==(const WindowsLibrary&) const = default;
};

// A folder URI's "/C:/x" becomes the drive path C:\x on every host; other paths keep their text.
WindowsLibrary read_windows_library(std::string_view text, std::string_view stem);

// One pass over &lt; &gt; &quot; &apos; &amp;, each decoded once; other "&" text stays.
std::string decode_xml_entities(std::string_view text);

}  // namespace tervane::core

namespace tervane::core::json {

template <>
struct Fields<WindowsLibrary> {
    using T = WindowsLibrary;
    static constexpr std::string_view name = "WindowsLibrary";
    static constexpr auto list = std::tuple{
        field("id", &T::id, required),
        field("name", &T::name, required),
        field("paths", &T::paths, required),
    };
};
extern template struct Codec<WindowsLibrary>;

}  // namespace tervane::core::json
