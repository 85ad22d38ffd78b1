#pragma once
// Shortcut files previewed as a short note with the target they name: Internet shortcuts read
// with the program's link parser, desktop launchers by their key lines (a link's URL, else an
// application's command), at most their first 64 KiB; Windows shell links are never opened here.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "tervane/preview/preview_document.hpp"

namespace tervane::preview {

// Bytes of a .url or .desktop file that are decoded; a longer file is cut there, never read whole.
inline constexpr std::uint64_t kShortcutReadLimit = 65'536;

struct LauncherLines {
    std::optional<std::string> name;
    std::optional<std::string> target;

    bool operator==(const LauncherLines&) const = default;
};

// The key lines of a launcher file, each trimmed and matched with its case: the last non-empty
// "Name=", a "URL=" over any earlier target, an "Exec=" only while no target was found.
LauncherLines read_launcher_lines(std::string_view text);

// Always `ready`: a file that cannot be read gets the best-effort note.
PreviewDocument preview_shortcut_file(const std::string& path, PreviewDocument base);

}  // namespace tervane::preview
