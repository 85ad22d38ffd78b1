#pragma once
// The Trash commands' rows of the command table.

#include <span>

#include "dispatch/command_entry.hpp"
#include "dispatch/subsystem.hpp"

namespace tervane::desktop {

std::span<const CommandEntry> trash_command_rows();

// Its handlers take the Trash and the engine that the operations installer puts in.
inline constexpr Subsystem kTrashSubsystem{"trash", trash_command_rows};

}  // namespace tervane::desktop
