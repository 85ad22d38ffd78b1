#pragma once
// The network and cloud subsystem as the program installs it: the store of saved servers and
// cloud roots, read from the config folder.

#include "dispatch/subsystem.hpp"

namespace tervane::desktop {

extern const Subsystem kNetworkSubsystem;

}  // namespace tervane::desktop
