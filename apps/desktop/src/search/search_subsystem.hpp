#pragma once
// The search subsystem as the program installs it: the index database, the search service
// around it with the locations the settings name, and the search commands.

#include "dispatch/subsystem.hpp"

namespace tervane::desktop {

extern const Subsystem kSearchSubsystem;

}  // namespace tervane::desktop
