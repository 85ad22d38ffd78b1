#pragma once
// The last step of the normal start: the dispatcher over the command table, with its event
// hub and task pools, is handed to the installed desktop shell, whose event loop then takes
// over the main thread for the rest of the process.

#include <functional>
#include <string_view>

#include "bridge/application_windows.hpp"
#include "startup/single_instance.hpp"
#include "state/app_state.hpp"
#include "tervane/core/error.hpp"

namespace tervane::desktop {

inline constexpr std::string_view kShellUnavailable = "the desktop shell is not available in this build";

// Builds the shell over `state` and runs its loop; when the loop ends (its last window
// closed) the process ends at once with the loop's exit code, without tearing the state down.
// Returns only when the shell cannot be built, with the reason (kShellUnavailable when this
// build has none). With `second_starts` (this process is the single instance), each later start
// that it receives goes to on_second_instance on the event loop.
core::TervaneError run_desktop_shell(AppState& state, std::function<void(ApplicationWindows&)> on_ready = {},
                                     InstanceListener* second_starts = nullptr);

}  // namespace tervane::desktop
