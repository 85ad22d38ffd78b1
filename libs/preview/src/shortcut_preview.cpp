#include "tervane/preview/shortcut_preview.hpp"

#include <string_view>

#include "tervane/core/links.hpp"
#include "tervane/core/unicode_text.hpp"
#include "tervane/preview/text_preview.hpp"

namespace tervane::preview {
namespace {

constexpr std::string_view kShellLinkNote = "Windows shortcut summary. Target editing arrives in Phase 11.";
constexpr std::string_view kLauncherNote = "Desktop launcher summary. Alias execution and editing arrive in Phase 11.";
constexpr std::string_view kBestEffortNote =
    "Shortcut target inspection is best-effort; full alias editing arrives in Phase 11.";

PreviewDocument with_shortcut(PreviewDocument base, std::string_view note, std::optional<std::string> target) {
    base.content = ShortcutContent{.target = std::move(target), .note = std::string(note)};
    return base;
}

}  // namespace

PreviewDocument preview_shortcut_file(const std::string& path, PreviewDocument base) {
    const std::string extension = lowercase_extension(path);
    if (extension == "lnk") return with_shortcut(std::move(base), kShellLinkNote, std::nullopt);
    if (extension != "url" && extension != "desktop")
        return with_shortcut(std::move(base), kBestEffortNote, std::nullopt);
    const auto prefix = read_file_prefix(path, kShortcutReadLimit);
    if (!prefix) return with_shortcut(std::move(base), kBestEffortNote, std::nullopt);
    const std::string text = decode_text_bytes(prefix->bytes, std::nullopt, prefix->truncated).text;
    if (extension == "url") return with_shortcut(std::move(base), kLauncherNote, core::parse_internet_shortcut(text));
    auto link = core::parse_desktop_entry(text);
    if (!link) return with_shortcut(std::move(base), kLauncherNote, std::nullopt);
    if (link->name && !core::trim_blanks(*link->name).empty())
        base.metadata.title = std::string(core::trim_blanks(*link->name));
    return with_shortcut(std::move(base), kLauncherNote, std::move(link->url));
}

}  // namespace tervane::preview
