#pragma once
// Shortcut files previewed as a short note with the target they name: Internet shortcuts and
// desktop-entry links read with the link parsers every other part of the program uses, at most
// their first 64 KiB; Windows shell links are never opened here.

#include <cstdint>
#include <string>

#include "tervane/preview/preview_document.hpp"

namespace tervane::preview {

// Bytes of a .url or .desktop file that are decoded; a longer file is cut there, never read whole.
inline constexpr std::uint64_t kShortcutReadLimit = 65'536;

// Always `ready`: a file that cannot be read gets the best-effort note.
PreviewDocument preview_shortcut_file(const std::string& path, PreviewDocument base);

}  // namespace tervane::preview
