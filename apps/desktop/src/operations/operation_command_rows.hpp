#pragma once
// The operation commands' rows of the command table.

#include <span>

#include "dispatch/command_entry.hpp"

namespace tervane::desktop {

std::span<const CommandEntry> operation_command_rows();

}  // namespace tervane::desktop
