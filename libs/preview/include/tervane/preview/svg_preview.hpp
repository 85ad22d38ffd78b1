#pragma once
// SVG previews: the file is never handed on as it is, only a copy rebuilt by one forward scan that
// keeps a fixed set of drawing elements and presentation attributes and nothing that can run,
// load or link to anything outside the document. No entity is decoded, so none can expand.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tervane/preview/preview_document.hpp"

namespace tervane::preview {

inline constexpr std::size_t kSvgSizeLimit = 2 * 1024 * 1024;

// The rebuilt SVG, empty when nothing could be kept (no svg start tag, or input over the limit).
std::string sanitize_svg(std::string_view text);

using TagAttribute = std::pair<std::string, std::optional<std::string>>;
// The (name, value) pairs of one tag's text after its element name, in source order.
std::vector<TagAttribute> parse_tag_attributes(std::string_view text);

struct SvgDimensions {
    std::optional<std::uint32_t> width;
    std::optional<std::uint32_t> height;
};
// The root element's width and height, with its viewBox where they are missing.
SvgDimensions svg_dimensions(std::string_view rebuilt);

PreviewDocument preview_svg_file(const std::string& path, PreviewDocument base);

}  // namespace tervane::preview
