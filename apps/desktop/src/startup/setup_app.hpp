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
inline constexpr std::string_view kShortcutHelperNotStarted =
    "global open shortcut helper Win+Shift+E could not be started";
inline constexpr std::string_view kExecutableNotFound = "Could not locate the Tervane executable.";
inline constexpr std::string_view kShortcutHelperStartFailed = "Could not start the Tervane global shortcut helper.";

// In this order: logs kShellReady; publishes every job change of the engine to the windows;
// starts the Trash purge unless TERVANE_DISABLE_TRASH_AUTOPURGE is present (with any value);
// reopens the saved windows when general.restoreSession is on; then starts the global-shortcut
// helper through the state's launcher and registers it for sign-in unless
// TERVANE_NO_HOTKEY_AUTOSTART is present; then the Jump List, the search service and the nearby
// listener. `windows` is null in the hosts that have none (tervane-invoke, the test host), which
// open no saved window and start no helper. The events sink and the
// pools must outlive the engine's worker and the purge.
void setup_app(AppState& state, EventSink& events, TaskPools& pools, ApplicationWindows* windows);

}  // namespace tervane::desktop
