#pragma once
// The operation observer over the application state's stores, platform and shell windows.

#include "dispatch/event_hub.hpp"
#include "operations/operation_observer.hpp"

namespace tervane::desktop {

struct AppState;

// Replaces the engine's listener with an observer over the state's stores, platform and shell.
void install_operation_observer(ops::OperationEngine& engine, EventSink& events, AppState& state);

}  // namespace tervane::desktop
