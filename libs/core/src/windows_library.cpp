/*
 * Turns the text of a library file into a name and a sorted list of paths without repeats. It
 * builds no XML tree: it searches for literal tags, trims the text between them and decodes its
 * entities, and a URL then goes on to become a path. Bad content is not reported: without a name
 * element the stem stands in, and a URL that does not decode is skipped.
 */
#include "tervane/core/windows_library.hpp"
#include "tervane/core/json_record_codec.hpp"

#include <algorithm>
#include <array>
#include <optional>

#include "tervane/core/file_uri.hpp"
#include "tervane/core/unicode_text.hpp"

namespace tervane::core {
namespace {

constexpr std::string_view kNameOpen = "<name>";
constexpr std::string_view kNameClose = "</name>";
constexpr std::string_view kUrlOpen = "<url>";
constexpr std::string_view kUrlClose = "</url>";

struct Entity {
    std::string_view reference;
    char character;
};
constexpr std::array<Entity, 5> kEntities = {{
    {"&lt;", '<'},
    {"&gt;", '>'},
    {"&quot;", '"'},
    {"&apos;", '\''},
    {"&amp;", '&'},
}};

struct Element {
    std::string_view content;
    std::size_t end;  // just past the closing tag
};

// Matches the tags letter for letter, so an opening tag with attributes is not found. A missing
// closing tag also gives nullopt. The content is a view into text and is valid only as long as
// that is.
std::optional<Element> find_element(std::string_view text, std::size_t from, std::string_view open,
                                    std::string_view close) {
    const std::size_t start = text.find(open, from);
    if (start == std::string_view::npos) return std::nullopt;
    const std::size_t content_start = start + open.size();
    const std::size_t finish = text.find(close, content_start);
    if (finish == std::string_view::npos) return std::nullopt;
    return Element{text.substr(content_start, finish - content_start), finish + close.size()};
}

}  // namespace

// Makes one pass and does not look again at what it has written, so "&amp;lt;" becomes "&lt;" and
// not "<". A reference outside the table, such as "&#38;", is copied unchanged.
std::string decode_xml_entities(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        bool decoded = false;
        if (text[i] == '&') {
            for (const Entity& entity : kEntities) {
                if (text.substr(i).starts_with(entity.reference)) {
                    out.push_back(entity.character);
                    i += entity.reference.size();
                    decoded = true;
                    break;
                }
            }
        }
        if (!decoded) out.push_back(text[i++]);
    }
    return out;
}

WindowsLibrary read_windows_library(std::string_view text, std::string_view stem) {
    WindowsLibrary library{std::string(stem), std::string(stem), {}};
    if (auto name = find_element(text, 0, kNameOpen, kNameClose))
        library.name = decode_xml_entities(trim_blanks(name->content));

    std::size_t position = 0;
    while (auto url = find_element(text, position, kUrlOpen, kUrlClose)) {
        // Moves past this element before decoding it, so the search goes on even when the URL is
        // refused.
        position = url->end;
        // A library file is written on Windows: "/C:/x" names the drive path whatever the host.
        if (auto path = decode_file_uri(decode_xml_entities(trim_blanks(url->content)), PathDialect::windows))
            library.paths.push_back(std::move(*path));
    }
    // std::unique drops only neighbours that are equal, so the sort has to come first. The order
    // in the file is lost.
    std::ranges::sort(library.paths);
    library.paths.erase(std::unique(library.paths.begin(), library.paths.end()), library.paths.end());
    return library;
}

}  // namespace tervane::core

// The codecs of the records declared in windows_library.hpp, compiled here once.
namespace tervane::core::json {
template struct Codec<WindowsLibrary>;
}  // namespace tervane::core::json
