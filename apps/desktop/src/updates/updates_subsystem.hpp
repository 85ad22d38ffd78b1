#pragma once
// The updates subsystem as the program installs it: the pending update, empty at every start,
// and the release endpoints of the build.

#include "dispatch/subsystem.hpp"

namespace tervane::desktop {

extern const Subsystem kUpdatesSubsystem;

}  // namespace tervane::desktop
