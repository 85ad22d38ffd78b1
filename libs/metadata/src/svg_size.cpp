/*
 * Finds the pixel size of an SVG from the start of its text, without an XML parser. read_svg_size
 * checks that the head is UTF-8, svg_start_tag cuts out the attributes of the root tag, and
 * svg_root_size reads width and height from them, filling a gap from the viewBox. The views handed
 * from step to step point into the caller's text, so that text must outlive them. Input that
 * yields no size ends in an empty optional or an untouched result, not in an error.
 */
#include "tervane/metadata/svg_size.hpp"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "tervane/core/unicode_text.hpp"
#include "tervane/metadata/reader_helpers.hpp"

namespace tervane::metadata {

namespace {

bool is_xml_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Repeats until the suffix is gone, so "10pxpx" becomes "10". The suffix must not be empty: every
// text ends with an empty one, and the loop would never stop.
std::string_view strip_suffixes(std::string_view text, std::string_view suffix) {
    while (text.ends_with(suffix)) text.remove_suffix(suffix.size());
    return text;
}

std::optional<double> parse_decimal(std::string_view text) {
    // from_chars takes no leading "+"; a sign after it ("+-1") is still refused.
    if (text.starts_with('+')) {
        text.remove_prefix(1);
        if (text.starts_with('-') || text.starts_with('+')) return std::nullopt;
    }
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text has to be used up: for "12cm" from_chars reads 12 and stops at the "c", which
    // is refused here.
    if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// The width and height of a viewBox: four numbers apart by white space and/or commas.
std::optional<std::pair<double, double>> view_box_size(std::string_view value) {
    std::vector<double> numbers;
    std::size_t at = 0;
    while (at < value.size()) {
        if (is_xml_space(value[at]) || value[at] == ',') {
            ++at;
            continue;
        }
        std::size_t end = at;
        while (end < value.size() && !is_xml_space(value[end]) && value[end] != ',') ++end;
        const auto number = parse_decimal(value.substr(at, end - at));
        // from_chars also accepts "inf" and "nan", which would make a useless ratio.
        if (!number || !std::isfinite(*number)) return std::nullopt;
        numbers.push_back(*number);
        at = end;
    }
    // Both sides must be above zero because svg_root_size divides by them.
    if (numbers.size() != 4 || !(numbers[2] > 0) || !(numbers[3] > 0)) return std::nullopt;
    return std::pair{numbers[2], numbers[3]};
}

// Rounded half away from zero and capped; nothing for a length that is not positive.
std::optional<std::uint32_t> rounded_length(double value) {
    if (!(value > 0)) return std::nullopt;
    const double rounded = std::round(value);
    constexpr double kMax = std::numeric_limits<std::uint32_t>::max();
    // The cap comes before the cast, since converting a double beyond the uint32 range is
    // undefined behaviour. Infinity becomes 4294967295 the same way.
    return static_cast<std::uint32_t>(rounded >= kMax ? kMax : rounded);
}

}  // namespace

std::optional<std::string_view> svg_start_tag(std::string_view text) {
    std::size_t at = 0;
    while ((at = text.find('<', at)) != std::string_view::npos) {
        const std::string_view rest = text.substr(at);
        if (rest.starts_with("<!--")) {
            // Searching from at + 4 keeps the dashes of "<!--" from counting as the end mark. The
            // comment is skipped whole so that an "<svg" inside it is not taken for the root.
            const auto close = text.find("-->", at + 4);
            if (close == std::string_view::npos) return std::nullopt;
            at = close + 3;
            continue;
        }
        // The character after the name is checked so that "<svgfoo" does not match. A head that
        // stops right after "<svg" has no such character and gives no tag.
        if (rest.starts_with("<svg") && rest.size() > 4 &&
            (is_xml_space(rest[4]) || rest[4] == '>' || rest[4] == '/')) {
            // The tag ends at the first ">" outside a quoted value.
            char quote = 0;
            for (std::size_t i = 4; i < rest.size(); ++i) {
                if (quote) {
                    if (rest[i] == quote) quote = 0;
                } else if (rest[i] == '"' || rest[i] == '\'') {
                    quote = rest[i];
                } else if (rest[i] == '>') {
                    return rest.substr(4, i - 4);
                }
            }
            // A tag cut by the end of the head still has the attributes read so far.
            return rest.substr(4);
        }
        ++at;
    }
    return std::nullopt;
}

std::optional<std::string_view> svg_attribute_value(std::string_view tag, std::string_view name) {
    const std::string needle = std::string(name) + "=\"";
    for (std::size_t at = tag.find(needle); at != std::string_view::npos; at = tag.find(needle, at + 1)) {
        // White space must come before the name, or "stroke-width" would answer for "width".
        if (at == 0 || !is_xml_space(tag[at - 1])) continue;
        const std::size_t start = at + needle.size();
        const auto close = tag.find('"', start);
        if (close == std::string_view::npos) return std::nullopt;
        return tag.substr(start, close - start);
    }
    return std::nullopt;
}

std::optional<std::uint32_t> parse_svg_length(std::string_view value) {
    std::string_view text = core::trim_blanks(value);
    text = strip_suffixes(strip_suffixes(strip_suffixes(text, "px"), "pt"), "%");
    const auto number = parse_decimal(text);
    return number ? rounded_length(*number) : std::nullopt;
}

SvgRootSize svg_root_size(std::string_view tag) {
    const auto width_text = svg_attribute_value(tag, "width");
    const auto height_text = svg_attribute_value(tag, "height");
    SvgRootSize size{width_text ? parse_svg_length(*width_text) : std::nullopt,
                     height_text ? parse_svg_length(*height_text) : std::nullopt};
    if (size.width && size.height) return size;
    const auto box_text = svg_attribute_value(tag, "viewBox");
    const auto box = box_text ? view_box_size(*box_text) : std::nullopt;
    if (!box) return size;
    const auto [box_width, box_height] = *box;
    // The known side is kept and the other follows from the ratio of the box: width 200 with
    // viewBox "0 0 100 50" gives height 200 * 50 / 100 = 100.
    if (size.width)
        size.height = rounded_length(*size.width * box_height / box_width);
    else if (size.height)
        size.width = rounded_length(*size.height * box_width / box_height);
    else
        size = {rounded_length(box_width), rounded_length(box_height)};
    return size;
}

ExtractedMetadata read_svg_size(std::string_view head) {
    ExtractedMetadata result;
    if (!core::is_valid_utf8(head)) return result;
    const auto tag = svg_start_tag(head);
    if (!tag) return result;
    const auto size = svg_root_size(*tag);
    if (size.width && size.height) set_pixel_size(result, *size.width, *size.height);
    return result;
}

}  // namespace tervane::metadata
