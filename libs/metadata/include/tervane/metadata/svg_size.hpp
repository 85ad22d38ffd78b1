#pragma once
// The pixel size of an SVG file from the width, height and viewBox of its root element.

#include <cstdint>
#include <optional>
#include <string_view>

#include "tervane/metadata/extracted_metadata.hpp"

namespace tervane::metadata {

// The attributes of the first `<svg` start tag outside comments, up to its closing ">".
std::optional<std::string_view> svg_start_tag(std::string_view text);

// The double-quoted value of `name` in a start tag: the name must follow white space, so
// `stroke-width` is not `width`. Single-quoted values are not found.
std::optional<std::string_view> svg_attribute_value(std::string_view tag, std::string_view name);

// A positive length with trailing "px", "pt" and "%" taken off (units not converted), rounded
// half away from zero and capped at 4294967295.
std::optional<std::uint32_t> parse_svg_length(std::string_view value);

// The root element's size: its own width and height, and where either is missing, the viewBox's
// (the other one scaled by the viewBox's aspect when only one is given).
struct SvgRootSize {
    std::optional<std::uint32_t> width;
    std::optional<std::uint32_t> height;
};
SvgRootSize svg_root_size(std::string_view tag);

// How much of a file the metadata reader searches for the root element: room for a long
// prologue of comments, a doctype and a style block.
inline constexpr std::size_t kSvgHeadBytes = 64 * 1024;

// Width, height and dimensions from the head, which must be valid UTF-8 as a whole.
ExtractedMetadata read_svg_size(std::string_view head);

}  // namespace tervane::metadata
