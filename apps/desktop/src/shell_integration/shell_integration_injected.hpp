#pragma once
// The platform and the program launcher as handlers take them (dispatch/injected.hpp).

#include "dispatch/injected.hpp"

namespace tervane::platform {
class PlatformBridge;
class ProgramLauncher;
}  // namespace tervane::platform

namespace tervane::desktop {

// A state built without either is a fault of its builder: it panics.
TERVANE_INJECTED(platform::PlatformBridge, platform::PlatformBridge);
TERVANE_INJECTED(platform::ProgramLauncher, platform::ProgramLauncher);

}  // namespace tervane::desktop
