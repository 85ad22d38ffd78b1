#pragma once
// The shell-integration subsystem's commands, as rows of the command table.

#include <span>

#include "dispatch/command_entry.hpp"
#include "dispatch/subsystem.hpp"

namespace tervane::desktop {

std::span<const CommandEntry> shell_integration_command_rows();

// Its stores are still built with the application state (state/app_state.cpp).
inline constexpr Subsystem kShellIntegrationSubsystem{"shell integration", shell_integration_command_rows};

}  // namespace tervane::desktop
