/*
 * Turns a shortcut file into a preview made of a note and, where one can be found, a target. The
 * extension picks the route: "lnk" and unknown extensions get a fixed note without the file being
 * read, while "url" and "desktop" files are read up to kShortcutReadLimit and decoded. A "url"
 * text goes to the core parser and a "desktop" text to read_launcher_lines. A failed read degrades
 * to the best-effort note, not to an error status.
 */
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

// Replaces the content alone, so status, title and other metadata stay as the caller set them.
PreviewDocument with_shortcut(PreviewDocument base, std::string_view note, std::optional<std::string> target) {
    base.content = ShortcutContent{.target = std::move(target), .note = std::string(note)};
    return base;
}

// The match is case-sensitive and includes the "=", so "Name[de]=Editor" does not answer to
// "Name=". The result is a view into the line and must be copied to outlive the text.
std::optional<std::string_view> value_after(std::string_view line, std::string_view key) {
    if (!line.starts_with(key)) return std::nullopt;
    return core::trim_blanks(line.substr(key.size()));
}

}  // namespace

LauncherLines read_launcher_lines(std::string_view text) {
    LauncherLines found;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::string_view line = core::trim_blanks(text.substr(0, end));
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (auto name = value_after(line, "Name=")) {
            // An empty name is skipped so that it cannot wipe out an earlier one; among non-empty
            // names the last wins.
            if (!name->empty()) found.name = std::string(*name);
        } else if (auto url = value_after(line, "URL=")) {
            found.target = std::string(*url);
        } else if (auto command = value_after(line, "Exec=")) {
            // Exec is a fallback: it fills an unset target, while URL overwrites whatever is
            // there. "Exec=a" followed by "URL=b" gives "b", and so does the reverse order.
            if (!found.target) found.target = std::string(*command);
        }
    }
    return found;
}

PreviewDocument preview_shortcut_file(const std::string& path, PreviewDocument base) {
    const std::string extension = lowercase_extension(path);
    if (extension == "lnk") return with_shortcut(std::move(base), kShellLinkNote, std::nullopt);
    if (extension != "url" && extension != "desktop")
        return with_shortcut(std::move(base), kBestEffortNote, std::nullopt);
    const auto prefix = read_file_prefix(path, kShortcutReadLimit);
    if (!prefix) return with_shortcut(std::move(base), kBestEffortNote, std::nullopt);
    const std::string text = decode_text_bytes(prefix->bytes, std::nullopt, prefix->truncated).text;
    if (extension == "url") return with_shortcut(std::move(base), kLauncherNote, core::parse_internet_shortcut(text));
    LauncherLines launcher = read_launcher_lines(text);
    // Without a Name line the title set by the caller stays.
    if (launcher.name) base.metadata.title = std::move(launcher.name);
    return with_shortcut(std::move(base), kLauncherNote, std::move(launcher.target));
}

}  // namespace tervane::preview
