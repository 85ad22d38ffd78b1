#pragma once
// The preview commands' rows of the command table.

#include <span>

#include "dispatch/command_entry.hpp"

namespace tervane::desktop {

std::span<const CommandEntry> preview_command_rows();

}  // namespace tervane::desktop
