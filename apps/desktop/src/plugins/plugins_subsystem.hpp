#pragma once
// Plugins: the plugins folder, its manifests, and their actions and providers run on the
// selection as child processes.

#include "dispatch/subsystem.hpp"

namespace tervane::desktop {

extern const Subsystem kPluginsSubsystem;

}  // namespace tervane::desktop
