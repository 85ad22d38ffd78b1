#pragma once
// Starts a program and lets it go: its own session (no terminal, no signals of the starter's
// group), standard streams on /dev/null, default signal handling, no wait.

#include <filesystem>

#include "tervane/core/error.hpp"

namespace tervane::desktop {

core::Result<void> start_detached(const std::filesystem::path& program);

}  // namespace tervane::desktop
