#pragma once
// The window commands, as rows of the command table.

#include <span>

#include "dispatch/command_entry.hpp"
#include "dispatch/subsystem.hpp"

namespace tervane::desktop {

std::span<const CommandEntry> window_command_rows();

// The slots of the shell's windows and of this start's launch request.
void install_windows(Installation& installation);

inline constexpr Subsystem kWindowsSubsystem{"windows", window_command_rows, install_windows};

}  // namespace tervane::desktop
