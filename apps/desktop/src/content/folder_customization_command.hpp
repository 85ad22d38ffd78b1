#pragma once
// Storing or clearing the colour, label and icon of one folder path. They live in content.db
// only; nothing is written into the folder.

#include <optional>
#include <string>

#include "content/content_store.hpp"
#include "content/folder_customization.hpp"

namespace tervane::desktop {

inline constexpr std::size_t kMaxFolderLabelLength = 64;  // Unicode scalar values
inline constexpr std::string_view kFolderColorInvalid = "Folder colors must be #rrggbb hex values.";
inline constexpr std::string_view kFolderLabelTooLong = "Folder labels cannot be longer than 64 characters.";

// Each value trimmed, blank counting as absent; the colour keeps its letter case. The row is
// replaced whole, and removed when nothing is left. Answers what is stored.
core::Result<FolderCustomization> set_folder_customization(ContentStore& store, const std::string& path,
                                                           const std::optional<std::string>& color,
                                                           const std::optional<std::string>& label,
                                                           const std::optional<std::string>& icon);

}  // namespace tervane::desktop
