#pragma once
// The archive subsystem's rows of the command table.

#include <span>

#include "dispatch/command_entry.hpp"

namespace tervane::desktop {

std::span<const CommandEntry> archive_command_rows();

}  // namespace tervane::desktop
