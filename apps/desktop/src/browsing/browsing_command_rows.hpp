#pragma once
// The browsing commands' rows of the command table.

#include <span>

#include "dispatch/command_entry.hpp"
#include "dispatch/subsystem.hpp"

namespace tervane::desktop {

std::span<const CommandEntry> browsing_command_rows();

// Loads favorites, recents and the session, opens view memory, and keeps the folder watchers.
void install_browsing(Installation& installation);

inline constexpr Subsystem kBrowsingSubsystem{"browsing", browsing_command_rows, install_browsing,
                                              InstallStage::browser_data};

}  // namespace tervane::desktop
