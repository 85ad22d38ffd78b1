#pragma once
// The archive subsystem's rows of the command table.

#include <span>

#include "dispatch/command_entry.hpp"
#include "dispatch/subsystem.hpp"

namespace tervane::desktop {

std::span<const CommandEntry> archive_command_rows();

// Its service is still built with the application state (state/app_state.cpp).
inline constexpr Subsystem kArchiveSubsystem{"archive", archive_command_rows};

}  // namespace tervane::desktop
