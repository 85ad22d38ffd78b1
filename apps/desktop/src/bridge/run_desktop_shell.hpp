#pragma once
// The last step of the normal start: the command runtime (its pools and the dispatcher over the
// command table, with the event hub) is handed to the installed desktop shell, whose event loop
// then takes over the main thread; when the loop ends, the run ends through the orderly exit.

#include <functional>
#include <memory>
#include <string_view>

#include "bridge/application_windows.hpp"
#include "dispatch/thread_spawner.hpp"
#include "logging/init_logging.hpp"
#include "startup/single_instance.hpp"
#include "state/app_state.hpp"
#include "tervane/core/error.hpp"

namespace tervane::desktop {

inline constexpr std::string_view kShellUnavailable = "the desktop shell is not available in this build";

// Starts the pools (through `spawn`), builds the shell over the state and runs its loop; when the
// loop ends (its last window closed) the process ends through end_run with the loop's exit code,
// taking the state and the log with it. Returns only when the pools' threads cannot start or the
// shell cannot be built, with the reason (kShellUnavailable when this build has none), leaving the
// state and the log to the caller. When the loop is ready the setup step runs, then `on_ready`.
// With `second_starts` (this process is the single instance), each later start that it receives
// goes to on_second_instance on the event loop.
core::TervaneError run_desktop_shell(std::unique_ptr<AppState>& state, LogGuard& log, const ThreadSpawner& spawn = {},
                                     std::function<void(ApplicationWindows&)> on_ready = {},
                                     InstanceListener* second_starts = nullptr);

}  // namespace tervane::desktop
