#pragma once
// At most one shortcut daemon per user and display: an flock on a file in the user's private
// single-instance folder. The lock ends with the process, so a daemon that died frees it.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "tervane/core/error.hpp"
#include "tervane/core/file_descriptor.hpp"

namespace tervane::desktop {

// The display the daemon serves: $WAYLAND_DISPLAY, else $DISPLAY; empty when neither is set.
// Made safe as part of a file name.
std::string daemon_display_key(std::optional<std::string> wayland_display, std::optional<std::string> x_display);

// The held lock, or none when another daemon of this user and display holds it.
core::Result<std::optional<core::UniqueFd>> acquire_daemon_mutex(const std::filesystem::path& folder,
                                                                 std::string_view display_key);

}  // namespace tervane::desktop
