#pragma once
// The drives subsystem as the program installs it: drives, volumes, disc images and the
// Computer overview. Its handlers take the platform only, so it installs nothing.

#include "dispatch/subsystem.hpp"

namespace tervane::desktop {

extern const Subsystem kDrivesSubsystem;

}  // namespace tervane::desktop
