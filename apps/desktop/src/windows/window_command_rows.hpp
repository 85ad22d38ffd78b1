#pragma once
// The window commands, as rows of the command table.

#include <span>

#include "dispatch/command_entry.hpp"

namespace tervane::desktop {

std::span<const CommandEntry> window_command_rows();

}  // namespace tervane::desktop
