#pragma once
// The launch request of the program start, handed to the first window that asks for it.

#include <optional>

#include "entry/launch_request.hpp"
#include "windows/window_injected.hpp"

namespace tervane::desktop {

// Once only: every later call, from any window, answers none.
std::optional<LaunchRequest> take_cli_request(PendingLaunch& pending);

}  // namespace tervane::desktop
