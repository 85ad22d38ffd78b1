#pragma once
// The Trash commands' rows of the command table.

#include <span>

#include "dispatch/command_entry.hpp"

namespace tervane::desktop {

std::span<const CommandEntry> trash_command_rows();

}  // namespace tervane::desktop
