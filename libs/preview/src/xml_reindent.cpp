/*
 * Puts each XML tag on its own line, indented two spaces per open element, in a single pass
 * without a parser. Text stays on the line of the tag before it, trimmed at both ends. Malformed
 * input is passed along rather than rejected.
 */
#include "tervane/core/unicode_text.hpp"
#include "tervane/preview/text_preview.hpp"

namespace tervane::preview {
namespace {

std::string_view trim_space(std::string_view text) { return core::trim_blanks(text); }

void indent(std::string& out, std::size_t levels) {
    out += '\n';
    out.append(levels * 2, ' ');
}

}  // namespace

std::string reindent_xml(std::string_view text) {
    std::string out;
    out.reserve(text.size() + text.size() / 4);
    std::size_t depth = 0;
    bool inline_text = false;
    std::size_t pos = 0;
    while (pos < text.size()) {
        if (text[pos] == '<') {
            // Attribute values, comments and CDATA are not looked into: the first '>' ends the tag.
            const auto close = text.find('>', pos);
            if (close == std::string_view::npos) {
                out += trim_space(text.substr(pos));
                break;
            }
            const std::string_view tag = text.substr(pos, close - pos + 1);
            if (tag.starts_with("</")) {
                // In <a><b>x</b></a>, </b> follows text and stays on its line; </a> follows a
                // closing tag and gets a new line at depth - 1. A surplus closing tag leaves depth
                // at 0.
                if (!inline_text) indent(out, depth > 1 ? depth - 1 : 0);
                out += tag;
                if (depth > 0) --depth;
                inline_text = false;
            } else {
                indent(out, depth);
                out += tag;
                // Declarations, comments and self-closing tags have no closing tag to undo the
                // increment.
                if (!tag.starts_with("<?") && !tag.starts_with("<!") && !tag.ends_with("/>")) ++depth;
                inline_text = true;
            }
            pos = close + 1;
            continue;
        }
        const auto next = text.find('<', pos);
        const std::size_t end = next == std::string_view::npos ? text.size() : next;
        const std::string_view between = trim_space(text.substr(pos, end - pos));
        if (!between.empty()) {
            out += between;
            inline_text = true;
        }
        pos = end;
    }
    // The first tag is preceded by a line break, which is cut here; blank input gives an empty
    // string.
    const auto first = out.find_first_not_of(" \t\r\n");
    return first == std::string::npos ? std::string() : out.substr(first);
}

}  // namespace tervane::preview
