#pragma once
// The operation commands' rows of the command table.

#include <span>

#include "dispatch/command_entry.hpp"
#include "dispatch/subsystem.hpp"

namespace tervane::desktop {

std::span<const CommandEntry> operation_command_rows();

// Opens app.db, starts the engine and its worker, and recovers what a crash left in the journal.
void install_operations(Installation& installation);

inline constexpr Subsystem kOperationsSubsystem{"operations", operation_command_rows, install_operations,
                                                InstallStage::operations};

}  // namespace tervane::desktop
