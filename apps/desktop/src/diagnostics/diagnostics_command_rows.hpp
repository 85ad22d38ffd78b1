#pragma once
// The diagnostics subsystem's commands, as rows of the command table.

#include <span>

#include "dispatch/command_entry.hpp"
#include "dispatch/subsystem.hpp"

namespace tervane::desktop {

std::span<const CommandEntry> diagnostics_command_rows();

// Its handlers reach the folders and the settings of others; it installs nothing.
inline constexpr Subsystem kDiagnosticsSubsystem{"diagnostics", diagnostics_command_rows};

}  // namespace tervane::desktop
