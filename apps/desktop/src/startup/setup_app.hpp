#pragma once
// The last step of the start, run once on the event loop when the main window exists: it
// connects the services that publish to the windows, starts the background work and reopens
// the windows of the last session. No step can stop the program: failures are logged.

#include <string_view>

#include "bridge/application_windows.hpp"
#include "dispatch/event_hub.hpp"
#include "dispatch/task_pools.hpp"
#include "state/app_state.hpp"

namespace tervane::desktop {

inline constexpr std::string_view kShellReady = "Tervane shell ready";

// In this order: logs kShellReady; publishes every job change of the engine to the windows;
// starts the Trash purge unless TERVANE_DISABLE_TRASH_AUTOPURGE is present (with any value);
// reopens the saved windows when general.restoreSession is on; then the global-shortcut helper,
// the Jump List, the search service and the nearby listener. `windows` is null in the hosts that
// have none (tervane-invoke, the test host), which open no saved window. The events sink and the
// pools must outlive the engine's worker and the purge.
void setup_app(AppState& state, EventSink& events, TaskPools& pools, ApplicationWindows* windows);

}  // namespace tervane::desktop
