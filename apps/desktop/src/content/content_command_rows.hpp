#pragma once
// The content store's rows of the command table.

#include <span>

#include "dispatch/command_entry.hpp"
#include "dispatch/subsystem.hpp"

namespace tervane::desktop {

std::span<const CommandEntry> content_command_rows();

// Opens content.db with its built-in tags.
void install_content(Installation& installation);

inline constexpr Subsystem kContentSubsystem{"content", content_command_rows, install_content, InstallStage::content};

}  // namespace tervane::desktop
