/*
 * Builds the preview of an SVG file from sanitized markup, not from the file's own bytes. The file
 * is size-checked, read, converted to UTF-8 and passed through sanitize_svg, and the picture size
 * is then taken from the result. Each failure returns early with its own status and message;
 * success leaves the caller's status as it was.
 */
#include "tervane/preview/svg_preview.hpp"

#include "tervane/core/unicode_text.hpp"
#include "tervane/preview/text_preview.hpp"

namespace tervane::preview {

PreviewDocument preview_svg_file(const std::string& path, PreviewDocument base) {
    if (base.size && *base.size > kSvgSizeLimit) {
        base.status = PreviewStatus::too_large;
        base.message = "This SVG file is too large to preview safely.";
        return base;
    }
    // The known size may be absent or out of date, so one byte more than the limit is requested:
    // sanitize_svg answers text over the limit with an empty string, where a read stopping at the
    // limit would show a cut picture as whole.
    auto file = read_file_prefix(path, kSvgSizeLimit + 1);
    if (!file) {
        base.status = PreviewStatus::error;
        base.message = "The SVG file could not be read.";
        base.detail = file.error().detail.value_or(file.error().message);
        return base;
    }
    std::string svg = sanitize_svg(core::utf8_lossy(file->bytes));
    if (svg.empty()) {
        base.status = PreviewStatus::corrupt;
        base.message = "The SVG file is empty or could not be sanitized.";
        return base;
    }
    const SvgDimensions dimensions = svg_dimensions(svg);
    if (dimensions.width || dimensions.height) {
        base.metadata.width = dimensions.width;
        base.metadata.height = dimensions.height;
        if (dimensions.width && dimensions.height)
            base.metadata.dimensions = std::to_string(*dimensions.width) + " \u00d7 " +
                                       std::to_string(*dimensions.height);
    }
    // The markup is moved away here, so its dimensions have to be read before this step.
    base.content = SvgContent{std::move(svg), dimensions.width, dimensions.height};
    return base;
}

}  // namespace tervane::preview
