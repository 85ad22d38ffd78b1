#pragma once
// The program launcher as handlers take it (dispatch/injected.hpp, which also declares the platform).

#include "dispatch/injected.hpp"

namespace tervane::platform {
class ProgramLauncher;
}  // namespace tervane::platform

namespace tervane::desktop {

// A state built without one is a fault of its builder: it panics.
TERVANE_INJECTED(platform::ProgramLauncher, platform::ProgramLauncher);
TERVANE_REACHES(platform::ProgramLauncher, Reach::platform);

}  // namespace tervane::desktop
