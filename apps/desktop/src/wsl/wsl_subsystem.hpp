#pragma once
// The WSL subsystem as the program installs it: distributions, their paths and terminals. Its
// handlers take the platform only, so it installs nothing.

#include "dispatch/subsystem.hpp"

namespace tervane::desktop {

extern const Subsystem kWslSubsystem;

}  // namespace tervane::desktop
