#pragma once
// The content store's rows of the command table.

#include <span>

#include "dispatch/command_entry.hpp"

namespace tervane::desktop {

std::span<const CommandEntry> content_command_rows();

}  // namespace tervane::desktop
