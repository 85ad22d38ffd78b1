#pragma once
// The desktop's shared thumbnail cache ($XDG_CACHE_HOME/thumbnails): what other programs made
// for a file, taken only while it still describes the file as it is.

#include <cstdint>
#include <filesystem>
#include <optional>

#include "tervane/core/environment.hpp"
#include "tervane/platform/platform_records.hpp"

namespace tervane::platform {

// From the smallest size class at or above `size` up: the first whose picture names the file's
// URI and its current modification time and is at least 16 pixels on each side, at the size it
// has. None when no class holds one.
std::optional<ShellIcon> cached_thumbnail(const std::filesystem::path& file, std::uint32_t size,
                                          const core::Environment& environment);

}  // namespace tervane::platform
