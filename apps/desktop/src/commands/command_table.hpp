#pragma once
// The one command table of the program: every command whose handler exists, by its fixed
// name, with the way it runs.

#include <span>

#include "dispatch/command_entry.hpp"

namespace tervane::desktop {

std::span<const CommandEntry> command_table();

}  // namespace tervane::desktop
