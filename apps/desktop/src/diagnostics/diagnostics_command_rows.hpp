#pragma once
// The diagnostics subsystem's commands, as rows of the command table.

#include <span>

#include "dispatch/command_entry.hpp"

namespace tervane::desktop {

std::span<const CommandEntry> diagnostics_command_rows();

}  // namespace tervane::desktop
