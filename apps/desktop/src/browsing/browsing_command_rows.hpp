#pragma once
// The browsing commands' rows of the command table.

#include <span>

#include "dispatch/command_entry.hpp"

namespace tervane::desktop {

std::span<const CommandEntry> browsing_command_rows();

}  // namespace tervane::desktop
