#pragma once
// The settings subsystem's commands, as rows of the command table.

#include <span>

#include "dispatch/command_entry.hpp"
#include "dispatch/subsystem.hpp"

namespace tervane::desktop {

std::span<const CommandEntry> settings_command_rows();

// Its store is loaded by the start before the log and shared by every subsystem, so the state
// holds it (state/app_state.hpp); it installs nothing.
inline constexpr Subsystem kSettingsSubsystem{"settings", settings_command_rows};

}  // namespace tervane::desktop
