#pragma once
// Checks and texts shared by the Linux bodies that hand items to other programs.

#include <filesystem>
#include <string_view>

#include "tervane/core/error.hpp"

namespace tervane::platform {

// The item is there, links followed.
bool item_exists(const std::filesystem::path& path);
// `code` and `message` located at the path.
core::TervaneError located_error(core::ErrorCode code, std::string_view message, const std::filesystem::path& path);

}  // namespace tervane::platform
