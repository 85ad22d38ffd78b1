#pragma once
// What the window commands take from the application state (dispatch/injected.hpp).

#include <optional>

#include "dispatch/injected.hpp"

namespace tervane::core {
template <class T>
class Guarded;
}  // namespace tervane::core

namespace tervane::desktop {

struct LaunchRequest;
using PendingLaunch = core::Guarded<std::optional<LaunchRequest>>;

TERVANE_INJECTED(PendingLaunch, PendingLaunch);

}  // namespace tervane::desktop
