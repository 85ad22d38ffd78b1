#pragma once
// Finding a program by name in the folders of PATH.

#include <filesystem>
#include <optional>
#include <string_view>

#include "tervane/core/environment.hpp"

namespace tervane::platform {

// The first folder of PATH, in order, holding an executable regular file of that name (links
// followed). Empty PATH entries are skipped, so the current folder is never searched; a name
// with a "/" in it is never looked up.
std::optional<std::filesystem::path> find_executable_in_path(std::string_view name,
                                                             const core::Environment& environment);

// An executable regular file (links followed).
bool is_executable_file(const std::filesystem::path& path);

}  // namespace tervane::platform
