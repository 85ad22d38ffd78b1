#pragma once
// The custom actions: the user's own and the built-ins, run on the selection, and action files.

#include "dispatch/subsystem.hpp"

namespace tervane::desktop {

extern const Subsystem kCustomActionsSubsystem;

}  // namespace tervane::desktop
