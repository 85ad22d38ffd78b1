#pragma once
// The running shell's windows as handlers take them (dispatch/injected.hpp).

#include "dispatch/injected.hpp"

namespace tervane::desktop {

class ShellWindowsSlot;

TERVANE_INJECTED(ShellWindowsSlot, ShellWindowsSlot);

}  // namespace tervane::desktop
