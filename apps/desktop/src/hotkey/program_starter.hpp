#pragma once
// Starts the program the hotkey opens and lets it go, through the one process runner: its own
// session, standard streams on /dev/null, default signal handling, no wait.

#include <filesystem>

#include "tervane/core/error.hpp"

namespace tervane::desktop {

core::Result<void> start_detached(const std::filesystem::path& program);

}  // namespace tervane::desktop
