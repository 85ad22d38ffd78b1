/*
 * Rebuilds SVG markup from lists of permitted elements and attributes, so that whatever is not
 * recognised is left out of the result. sanitize_svg checks and trims the text, then a Scan walks
 * it once from left to right and writes the output. For each tag, Scan decides on the element,
 * splits its attributes with parse_tag_attributes, asks attribute_kept about each one and writes
 * the value escaped. Output starts at the first svg start tag, and an empty string stands for
 * failure. svg_dimensions is meant for the rebuilt text and reads the root tag alone.
 */
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "tervane/metadata/svg_size.hpp"
#include "tervane/preview/svg_preview.hpp"

namespace tervane::preview {
namespace {

// Elements listed here vanish together with all they contain. An element on neither list loses
// just its tags: in "a" around "path", the "path" survives. An element whose text must not surface
// in the picture therefore has to be listed here, since leaving it out of kAllowedElements would
// still let its text through. Names must be in lower case because they are compared with a lowered
// name.
constexpr std::array<std::string_view, 15> kRemovedWithContent = {
    "script", "foreignobject", "style",         "iframe",           "object", "embed",   "audio",   "video",
    "image",  "animate",       "animatemotion", "animatetransform", "set",    "handler", "listener"};

// Lower-cased name → the name as written.
constexpr std::array<std::pair<std::string_view, std::string_view>, 23> kAllowedElements = {{
    {"svg", "svg"},
    {"g", "g"},
    {"defs", "defs"},
    {"title", "title"},
    {"desc", "desc"},
    {"path", "path"},
    {"rect", "rect"},
    {"circle", "circle"},
    {"ellipse", "ellipse"},
    {"line", "line"},
    {"polyline", "polyline"},
    {"polygon", "polygon"},
    {"text", "text"},
    {"tspan", "tspan"},
    {"lineargradient", "linearGradient"},
    {"radialgradient", "radialGradient"},
    {"stop", "stop"},
    {"clippath", "clipPath"},
    {"mask", "mask"},
    {"pattern", "pattern"},
    {"symbol", "symbol"},
    {"use", "use"},
    {"marker", "marker"},
}};

// Entries must be in lower case, as the lookup uses the lowered name, though the attribute is
// written with the spelling of the source. The href and xmlns names are absent because
// attribute_kept judges them by rules of their own before it gets to this list.
constexpr std::array<std::string_view, 63> kAllowedAttributes = {"id",
                                                                 "class",
                                                                 "width",
                                                                 "height",
                                                                 "viewbox",
                                                                 "preserveaspectratio",
                                                                 "version",
                                                                 "x",
                                                                 "y",
                                                                 "x1",
                                                                 "y1",
                                                                 "x2",
                                                                 "y2",
                                                                 "cx",
                                                                 "cy",
                                                                 "r",
                                                                 "rx",
                                                                 "ry",
                                                                 "d",
                                                                 "points",
                                                                 "dx",
                                                                 "dy",
                                                                 "fill",
                                                                 "fill-opacity",
                                                                 "fill-rule",
                                                                 "stroke",
                                                                 "stroke-width",
                                                                 "stroke-opacity",
                                                                 "stroke-linecap",
                                                                 "stroke-linejoin",
                                                                 "stroke-dasharray",
                                                                 "stroke-dashoffset",
                                                                 "stroke-miterlimit",
                                                                 "opacity",
                                                                 "transform",
                                                                 "text-anchor",
                                                                 "dominant-baseline",
                                                                 "font-family",
                                                                 "font-size",
                                                                 "font-weight",
                                                                 "font-style",
                                                                 "letter-spacing",
                                                                 "text-decoration",
                                                                 "offset",
                                                                 "stop-color",
                                                                 "stop-opacity",
                                                                 "gradientunits",
                                                                 "gradienttransform",
                                                                 "patternunits",
                                                                 "patterntransform",
                                                                 "clip-path",
                                                                 "clip-rule",
                                                                 "mask",
                                                                 "marker-start",
                                                                 "marker-mid",
                                                                 "marker-end",
                                                                 "markerwidth",
                                                                 "markerheight",
                                                                 "refx",
                                                                 "refy",
                                                                 "orient",
                                                                 "role",
                                                                 "aria-label"};

// Searched for anywhere in the lowered value, not just at its start. The "//" entry also catches
// addresses written without a scheme.
constexpr std::array<std::string_view, 9> kForbiddenFragments = {
    "javascript:", "vbscript:", "data:", "file:", "expression(", "@import", "http:", "https:", "//"};

// The scheme, the W3C host and its slash: what the SVG and XLink namespace names begin with.
constexpr std::string_view kW3cNamespacePrefix = "http://www.w3.org/";

// Unlike std::isspace, this does not depend on the locale and accepts bytes above 0x7F, which may
// be negative as char.
bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r'; }

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && is_space(text.front())) text.remove_prefix(1);
    while (!text.empty() && is_space(text.back())) text.remove_suffix(1);
    return text;
}

// Changes ASCII letters in place and keeps the byte count, which skip_element needs: it searches a
// lowered copy and uses the offsets it finds on the original input.
std::string lower(std::string_view text) {
    std::string out(text);
    for (auto& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// The colon counts as part of a name, so "svg:path" is one name and matches neither element list,
// rather than being taken for "svg".
bool is_name_char(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == ':' ||
           c == '_';
}

// The position of the first ">" at or after `from` outside single or double quotes.
std::size_t tag_end(std::string_view text, std::size_t from) {
    // Zero means outside quotes; otherwise it holds the quote character that must close the value.
    // A ">" inside a quoted value, as in d="a>b", thus does not end the tag, and neither does the
    // other kind of quote.
    char quote = 0;
    for (std::size_t at = from; at < text.size(); ++at) {
        const char c = text[at];
        if (quote) {
            if (c == quote) quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '>') {
            return at;
        }
    }
    return std::string_view::npos;
}

// Accepts a "#" followed by at least one ASCII letter, digit, "-", ".", ":" or "_", with blanks
// around it allowed. "#a1" passes, while "#" alone and "b.svg#a1" fail.
bool local_fragment(std::string_view value) {
    const std::string_view text = trimmed(value);
    if (text.size() < 2 || text[0] != '#') return false;
    return std::all_of(text.begin() + 1, text.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
               c == ':' || c == '_';
    });
}

// Every url(…) must close and name a local fragment.
bool urls_are_local(std::string_view value) {
    // The search is for lower-case "url(", so callers must pass a lowered value. In "url(#a)" the
    // match is at 0 and the bracket closes at 6, which leaves "#a" to check, and the next search
    // starts at 7. A value without any "url(" passes.
    for (std::size_t at = value.find("url("); at != std::string_view::npos; at = value.find("url(", at)) {
        const std::size_t close = value.find(')', at + 4);
        if (close == std::string_view::npos) return false;
        std::string_view inside = trimmed(value.substr(at + 4, close - at - 4));
        while (!inside.empty() && (inside.front() == '\'' || inside.front() == '"')) inside.remove_prefix(1);
        while (!inside.empty() && (inside.back() == '\'' || inside.back() == '"')) inside.remove_suffix(1);
        if (inside.empty() || inside.front() != '#') return false;
        at = close + 1;
    }
    return true;
}

// Expects the name already lowered. The order of the tests matters: the refusals come first, then
// the link and namespace names with their own rules, and then the general list with its checks on
// the value.
bool attribute_kept(const std::string& name, const std::optional<std::string>& value) {
    // An attribute without a value is dropped here, which is what allows tag to dereference the
    // value of every attribute that is kept.
    if (!value || name.starts_with("on") || name == "style") return false;
    if (name == "href" || name == "xlink:href") return local_fragment(*value);
    // Has to come before the fragment test, which would refuse the namespace names for their
    // "http:" and "//".
    if (name == "xmlns" || name == "xmlns:xlink") return trimmed(*value).starts_with(kW3cNamespacePrefix);
    if (std::ranges::find(kAllowedAttributes, name) == kAllowedAttributes.end()) return false;
    // The lowered and trimmed copy serves the checks only; the value that gets written is the
    // original one.
    const std::string checked = lower(trimmed(*value));
    if (checked.empty()) return true;
    for (const auto fragment : kForbiddenFragments)
        if (checked.find(fragment) != std::string::npos) return false;
    return urls_are_local(checked);
}

// Values are checked undecoded, so escaping the ampersand matters: a character reference in the
// source comes out as literal text and not as the character it names, which the checks never saw.
// Escaping both quotes and the angle brackets keeps a value within the double quotes that tag puts
// around it.
void append_escaped(std::string& out, std::string_view value) {
    for (const char c : value) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            case '\'': out += "&#39;"; break;
            default: out.push_back(c);
        }
    }
}

// One pass over one input. It keeps a view, so the text must outlive the object, and run moves the
// output out, so an object is good for a single run. at_ is the read position shared by all
// methods, and started_ tells whether a root svg tag has been written.
class Scan {
public:
    explicit Scan(std::string_view input) : input_(input) { output_.reserve(input.size()); }

    // Each round either copies text up to the next "<" or consumes one construct starting there,
    // so at_ moves forward every time. The longer markers must be tested first: comments and CDATA
    // sections also begin with "<!", and that branch would end them at the first unquoted ">".
    std::string run() {
        while (at_ < input_.size()) {
            if (input_[at_] != '<') {
                const std::size_t next = std::min(input_.find('<', at_), input_.size());
                // Text ahead of the root element is passed over without being written.
                if (started_) output_.append(input_.substr(at_, next - at_));
                at_ = next;
            } else if (starts("<!--")) {
                skip_past("-->");
            } else if (starts("<![CDATA[")) {
                const std::size_t from = at_;
                skip_past("]]>");
                // A CDATA section is copied unchanged with its markers, so the characters inside
                // it remain text.
                if (started_) output_.append(input_.substr(from, at_ - from));
            } else if (starts("<?")) {
                skip_past("?>");
            } else if (starts("<!")) {
                const std::size_t end = tag_end(input_, at_ + 2);
                if (end == std::string_view::npos) break;
                at_ = end + 1;
            } else {
                const std::size_t end = tag_end(input_, at_ + 1);
                // A tag that never closes ends the scan, and what was written up to then is still
                // returned.
                if (end == std::string_view::npos) break;
                const std::string_view inner = trimmed(input_.substr(at_ + 1, end - at_ - 1));
                // The position must be past the tag before tag is called, because skip_element
                // starts its search for the end of the element from at_.
                at_ = end + 1;
                if (!inner.empty()) tag(inner);
            }
        }
        // Without an svg start tag the result is empty, which callers read as a failure.
        return started_ ? std::move(output_) : std::string{};
    }

private:
    bool starts(std::string_view marker) const { return input_.substr(at_).starts_with(marker); }

    // A missing end marker moves the position to the end of the input, so an unclosed comment
    // swallows the rest.
    void skip_past(std::string_view marker) {
        const std::size_t found = input_.find(marker, at_);
        at_ = found == std::string_view::npos ? input_.size() : found + marker.size();
    }

    // Takes the text between the angle brackets, trimmed and not empty. It writes the tag in its
    // listed spelling, leaves it out, or has skip_element pass over the whole element.
    void tag(std::string_view inner) {
        const bool end_tag = inner.front() == '/';
        if (end_tag) inner = trimmed(inner.substr(1));
        std::size_t name_length = 0;
        while (name_length < inner.size() && is_name_char(inner[name_length])) ++name_length;
        if (name_length == 0) return;
        const std::string name = lower(inner.substr(0, name_length));
        const std::string_view rest = inner.substr(name_length);
        std::string_view rest_end = rest;
        while (!rest_end.empty() && is_space(rest_end.back())) rest_end.remove_suffix(1);
        // A slash at the very end marks an element without content. The distinction decides
        // whether a removed element has anything to skip and how a kept one is closed.
        const bool self_closing = !end_tag && rest_end.ends_with('/');

        if (std::ranges::find(kRemovedWithContent, name) != kRemovedWithContent.end()) {
            // A self-closing element has no end tag, so searching for one would swallow the markup
            // that follows it.
            if (!end_tag && !self_closing) skip_element(name);
            return;
        }
        // Looks up the lowered name and yields the spelling to write: "LINEARGRADIENT" is found as
        // "lineargradient" and written as "linearGradient". The case matters because SVG names are
        // case-sensitive.
        const auto allowed = std::ranges::find(kAllowedElements, std::string_view(name),
                                               &std::pair<std::string_view, std::string_view>::first);
        // Only the tag is left out here; run goes on inside the element, so its text and permitted
        // children are still written.
        if (allowed == kAllowedElements.end()) return;
        const std::string_view written = allowed->second;
        if (end_tag) {
            if (started_) output_.append("</").append(written).append(">");
            return;
        }
        // Until the root has been written, any other permitted element is ignored, so the output
        // begins with an svg tag.
        if (!started_ && name != "svg") return;
        output_.append("<").append(written);
        for (const auto& [attribute, value] : parse_tag_attributes(rest)) {
            if (!attribute_kept(lower(attribute), value)) continue;
            // The name keeps the case of the source, since "viewBox" in lower case would no longer
            // be recognised as that attribute.
            output_.append(" ").append(attribute).append("=\"");
            append_escaped(output_, *value);
            output_.append("\"");
        }
        output_.append(self_closing ? "/>" : ">");
        started_ = true;
    }

    // From just after the element's start tag to just after its matching end tag, nested
    // starts of the same name counted.
    void skip_element(const std::string& name) {
        // The lowered copy is made at the first removal and reused for later ones, so input
        // without such elements does not pay for it.
        if (lowered_.empty()) lowered_ = lower(input_);
        const std::string start_marker = "<" + name;
        const std::string end_marker = "</" + name;
        // The start tag already consumed counts as one. For an object nested in an object, the
        // inner start raises this to 2 and the two end tags bring it back to 0, just past the
        // outer element.
        std::size_t depth = 1;
        while (depth > 0) {
            const std::size_t next_end = lowered_.find(end_marker, at_);
            // With no end tag left, the rest of the input belongs to the removed element and is
            // dropped with it.
            if (next_end == std::string::npos) {
                at_ = input_.size();
                return;
            }
            const std::size_t next_start = lowered_.find(start_marker, at_);
            // Whichever marker comes first is handled first, so a nested start is counted before
            // the end tag that closes it.
            if (next_start != std::string::npos && next_start < next_end) {
                const std::size_t close = tag_end(input_, next_start + start_marker.size());
                if (close == std::string_view::npos) {
                    at_ = input_.size();
                    return;
                }
                std::string_view before = input_.substr(next_start, close - next_start);
                while (!before.empty() && is_space(before.back())) before.remove_suffix(1);
                // A nested self-closing tag brings no end tag, so counting it would leave the
                // depth one too high.
                if (!before.ends_with('/')) ++depth;
                at_ = close + 1;
                continue;
            }
            const std::size_t close = tag_end(input_, next_end + end_marker.size());
            if (close == std::string_view::npos) {
                at_ = input_.size();
                return;
            }
            --depth;
            at_ = close + 1;
        }
    }

    std::string_view input_;
    std::string lowered_;
    std::string output_;
    std::size_t at_ = 0;
    bool started_ = false;
};

}  // namespace

// Splits what follows the name in a start tag into attributes, in source order and with duplicates
// kept. For width="10" hidden it yields "width" with "10" and "hidden" with no value. Neither
// names nor values are lowered or decoded; that is left to the caller.
std::vector<TagAttribute> parse_tag_attributes(std::string_view text) {
    std::vector<TagAttribute> attributes;
    std::size_t at = 0;
    const auto skip_space = [&] {
        while (at < text.size() && is_space(text[at])) ++at;
    };
    while (true) {
        while (at < text.size() && (is_space(text[at]) || text[at] == '/')) ++at;
        if (at >= text.size() || text[at] == '>') break;
        const std::size_t name_start = at;
        while (at < text.size() && !is_space(text[at]) && text[at] != '/' && text[at] != '=' && text[at] != '>') ++at;
        std::string name(text.substr(name_start, at - name_start));
        // Stepping over the sign is what keeps the loop moving, since an empty name consumes
        // nothing.
        if (name.empty()) {
            ++at;  // a stray "=": nothing names it
            continue;
        }
        skip_space();
        std::optional<std::string> value;
        if (at < text.size() && text[at] == '=') {
            ++at;
            skip_space();
            if (at < text.size() && (text[at] == '"' || text[at] == '\'')) {
                const char quote = text[at++];
                // A quote that is never closed takes the rest of the text as the value.
                const std::size_t close = std::min(text.find(quote, at), text.size());
                value = std::string(text.substr(at, close - at));
                at = close < text.size() ? close + 1 : close;
            } else {
                const std::size_t start = at;
                while (at < text.size() && !is_space(text[at]) && text[at] != '>') ++at;
                // With nothing after the "=", this gives an empty string and not an absent value;
                // attribute_kept treats the two differently.
                value = std::string(text.substr(start, at - start));
            }
        }
        attributes.emplace_back(std::move(name), std::move(value));
    }
    return attributes;
}

// Returns an empty string for text that is over the limit, blank or without an svg element. The
// size is checked first, on the text as passed in, before any leading byte order mark or blank is
// removed.
std::string sanitize_svg(std::string_view text) {
    if (text.size() > kSvgSizeLimit) return {};
    while (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    while (!text.empty() && is_space(text.front())) text.remove_prefix(1);
    if (text.empty()) return {};
    return Scan(text).run();
}

SvgDimensions svg_dimensions(std::string_view rebuilt) {
    // The root element's own attributes: a stroke-width or a child's width is not the picture's.
    const auto tag = metadata::svg_start_tag(rebuilt);
    if (!tag) return {};
    const auto size = metadata::svg_root_size(*tag);
    return {size.width, size.height};
}

}  // namespace tervane::preview
