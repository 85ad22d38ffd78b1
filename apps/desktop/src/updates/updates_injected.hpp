#pragma once
// The pending update as handlers take it, from the registry its installer fills.

#include "dispatch/injected.hpp"
#include "updates/pending_update.hpp"

namespace tervane::desktop {

TERVANE_INSTALLED(PendingUpdateSlot);

}  // namespace tervane::desktop
