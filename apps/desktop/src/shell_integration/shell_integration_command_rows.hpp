#pragma once
// The shell-integration subsystem's commands, as rows of the command table.

#include <span>

#include "dispatch/command_entry.hpp"
#include "dispatch/subsystem.hpp"

namespace tervane::desktop {

std::span<const CommandEntry> shell_integration_command_rows();

// The clipboard's slot, the context-menu cache and the shell helper's client.
void install_shell_integration(Installation& installation);

inline constexpr Subsystem kShellIntegrationSubsystem{"shell integration", shell_integration_command_rows,
                                                      install_shell_integration};

}  // namespace tervane::desktop
