#pragma once
// Where the running program lives.

#include <filesystem>
#include <optional>

namespace tervane::core {

// The full path of the running executable, or none when the system cannot tell.
std::optional<std::filesystem::path> current_executable_path();

// The folder that holds the running executable, or none when its path is unknown or has no parent.
std::optional<std::filesystem::path> current_executable_folder();

}  // namespace tervane::core
