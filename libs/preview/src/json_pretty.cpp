#include "tervane/core/json.hpp"
#include "tervane/core/json_writer.hpp"
#include "tervane/preview/text_preview.hpp"

namespace tervane::preview {

std::optional<std::string> pretty_json(std::string_view text) {
    // The tree keeps members in byte order and, for a repeated key, its last value.
    core::json::ParseOptions options;
    options.max_depth = 128;
    auto tree = core::json::parse(text, options);
    if (!tree) return std::nullopt;
    core::json::TextWriter writer(core::json::TextStyle::pretty);
    core::json::write_value(writer, *tree);
    return writer.take();
}

}  // namespace tervane::preview
