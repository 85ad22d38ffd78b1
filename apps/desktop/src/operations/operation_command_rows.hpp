#pragma once
// The operation commands' rows of the command table.

#include <span>

#include "dispatch/command_entry.hpp"
#include "dispatch/subsystem.hpp"

namespace tervane::desktop {

std::span<const CommandEntry> operation_command_rows();

// Its stores are still built with the application state (state/app_state.cpp).
inline constexpr Subsystem kOperationsSubsystem{"operations", operation_command_rows};

}  // namespace tervane::desktop
