#pragma once
// The rows of the search subsystem's commands.

#include <span>

#include "dispatch/subsystem.hpp"

namespace tervane::desktop {

std::span<const CommandEntry> search_command_rows();

}  // namespace tervane::desktop
