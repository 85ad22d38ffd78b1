#pragma once
// The window commands' own state as handlers take it (dispatch/injected.hpp).

#include <optional>

#include "dispatch/injected.hpp"
#include "entry/launch_request.hpp"
#include "tervane/core/guarded.hpp"

namespace tervane::desktop {

// The launch request of this process's own start, until a window takes it.
using PendingLaunchRequest = core::Guarded<std::optional<LaunchRequest>>;

TERVANE_INJECTED(PendingLaunchRequest, PendingLaunchRequest);

}  // namespace tervane::desktop
