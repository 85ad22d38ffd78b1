#pragma once
// The user's folders of the desktop (Desktop, Documents, Templates, …) as xdg-user-dirs writes
// them in user-dirs.dirs in the config home.

#include <filesystem>
#include <optional>
#include <string_view>

#include "tervane/core/environment.hpp"

namespace tervane::core {

// The folder a user-dirs.dirs text gives the key (as "TEMPLATES"): "$HOME/..." or an absolute
// path in double quotes. None when the key is missing or names the home folder itself, which
// is what the desktop writes when the user has no such folder.
std::optional<std::filesystem::path> user_dir_from_config(std::string_view text, std::string_view key,
                                                          const std::filesystem::path& home);

// The folder the user's user-dirs.dirs (in the config home) gives the key; none without a home
// folder, the file or the key.
std::optional<std::filesystem::path> xdg_user_dir(const Environment& environment, std::string_view key);

}  // namespace tervane::core
