#pragma once
// The power tools as the program installs them: batch rename, the power-undo store and its
// commands. Installing also repairs any batch rename that a previous run left half done, before
// a command is answered.

#include "dispatch/subsystem.hpp"

namespace tervane::desktop {

extern const Subsystem kPowerSubsystem;

}  // namespace tervane::desktop
