#pragma once
// The nearby-transfer subsystem as the program installs it: this device's id, the node with the
// identity kept in the data folder, and the commands on it.

#include "dispatch/subsystem.hpp"

namespace tervane::desktop {

extern const Subsystem kNearbySubsystem;

}  // namespace tervane::desktop
