#pragma once
// The step after start_up: the application state, which opens every store, with the pending
// launch request stored in it before any window can ask for it.

#include <memory>

#include "startup/start_up.hpp"
#include "state/app_state.hpp"

namespace tervane::desktop {

// Hands the settings store, the folders and the load report of `startup` to build_app_state
// (with the clock and environment of `inputs`), then moves the pending launch request into the
// state. A store that cannot be survived without panics, as build_app_state does.
std::unique_ptr<AppState> start_app_state(Startup& startup, const StartupInputs& inputs);

}  // namespace tervane::desktop
