#pragma once
// The content store's rows of the command table.

#include <span>

#include "dispatch/command_entry.hpp"
#include "dispatch/subsystem.hpp"

namespace tervane::desktop {

std::span<const CommandEntry> content_command_rows();

// Its stores are still built with the application state (state/app_state.cpp).
inline constexpr Subsystem kContentSubsystem{"content", content_command_rows};

}  // namespace tervane::desktop
