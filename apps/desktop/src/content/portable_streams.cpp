/*
 * Reads and writes the small named streams that travel with an item, and parses the tags document
 * kept in one. On disk a stream is an extended attribute whose name is built here; a separate
 * function builds the Windows path form. Reading is lenient and turns unusable content into an
 * absent or shorter result, while writing reports its errors.
 */
#include "content/portable_streams.hpp"

#include "content/tag_rules.hpp"
#include "tervane/core/json.hpp"
#include "tervane/core/unicode_text.hpp"

namespace tervane::desktop {
namespace {

constexpr std::string_view kItemNotFound = "The item could not be found.";
constexpr std::string_view kAttributeNamespace = "user.";
constexpr std::string_view kExtendedPrefix = R"(\\?\)";
constexpr std::string_view kExtendedUncPrefix = R"(\\?\UNC\)";
constexpr std::string_view kUncStart = R"(\\)";

// A member of another type counts as absent; a number is not turned into text.
std::optional<std::string> string_member(const core::json::Value& object, const char* name) {
    const auto found = object.find(name);
    if (found == object.end() || !found->is_string()) return std::nullopt;
    return found->get<std::string>();
}

}  // namespace

std::string portable_stream_attribute(std::string_view stream) {
    return std::string(kAttributeNamespace) + std::string(stream);
}

std::optional<std::string> read_portable_stream(const ContentFiles& files, const std::string& path,
                                                std::string_view stream) {
    // A missing item has no attributes either: one call answers both questions.
    auto bytes = files.read_attribute(path, portable_stream_attribute(stream), kPortableStreamReadLimit);
    // Empty or non-UTF-8 content is treated like no stream, so callers get only valid, non-empty
    // text.
    if (!bytes || bytes->empty() || !core::is_valid_utf8(*bytes)) return std::nullopt;
    return bytes;
}

core::Result<bool> write_portable_stream(const ContentFiles& files, const std::string& path, std::string_view stream,
                                         std::string_view bytes) {
    // Asked first so that a missing item gives NotFound with its path, whatever the attribute
    // write would report.
    if (!files.status(path)) {
        auto error = core::new_tervane_error(core::ErrorCode::NotFound, kItemNotFound);
        error.location = path;
        return core::fail(std::move(error));
    }
    return files.write_attribute(path, portable_stream_attribute(stream), bytes);
}

std::string windows_stream_path(std::string_view item_path, std::string_view stream) {
    std::string path;
    // Tested before the UNC start, because an extended path begins with two backslashes as well
    // and would be prefixed twice. For a stream `s`, `C:\a` becomes `\\?\C:\a:s` and `\\srv\d\a`
    // becomes `\\?\UNC\srv\d\a:s`.
    if (item_path.starts_with(kExtendedPrefix))
        path = item_path;
    else if (item_path.starts_with(kUncStart))
        path = std::string(kExtendedUncPrefix) + std::string(item_path.substr(kUncStart.size()));
    else
        path = std::string(kExtendedPrefix) + std::string(item_path);
    return path + ":" + std::string(stream);
}

std::optional<PortableTag> parse_portable_tag(const core::json::Value& element) {
    if (!element.is_object()) return std::nullopt;
    auto id = string_member(element, "id");
    if (!id) return std::nullopt;
    auto name = string_member(element, "name");
    if (!name) return std::nullopt;
    auto color = string_member(element, "color");
    // Id and name are required, but a missing or malformed colour only costs the tag its colour.
    if (!color || !is_hex_color(*color)) color = std::string(kFallbackTagColor);
    return PortableTag{std::move(*color), std::move(*id), std::move(*name)};
}

std::vector<PortableTag> parse_portable_tags_document(std::string_view text) {
    std::vector<PortableTag> tags;
    auto document = core::json::parse(text);
    if (!document || !document->is_object()) return tags;
    const auto list = document->find("tags");
    if (list == document->end() || !list->is_array()) return tags;
    // An unusable element is skipped alone; the others keep their order.
    for (const auto& element : *list)
        if (auto tag = parse_portable_tag(element)) tags.push_back(std::move(*tag));
    return tags;
}

}  // namespace tervane::desktop
