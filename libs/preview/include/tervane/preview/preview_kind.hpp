#pragma once
// Which preview a file gets: its MIME type (found, or guessed from the extension) and the kind
// rules, first match wins.

#include <optional>
#include <string>
#include <string_view>

namespace tervane::preview {

// The MIME type of the extensions the content sniffing does not know; nullopt for the others.
std::optional<std::string> fallback_mime_type(std::string_view extension);
// The preview kind of a file from its MIME type (any case, empty when none) and lower-cased extension.
std::string classify_preview_kind(std::string_view mime, std::string_view extension);
// A file whose extension marks an image, as a folder's children flag them.
bool is_image_extension(std::string_view extension);

}  // namespace tervane::preview
