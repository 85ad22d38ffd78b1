#pragma once

#include <string>
#include <vector>

#include "startup/start_up.hpp"

namespace tervane::desktop {

// The exit code of a start that could not build its desktop shell or start its threads: nothing
// is shown, so the start failed.
inline constexpr int kShellUnavailableExitCode = 1;
// The exit code of a start that handed its command line over to the running instance.
inline constexpr int kHandedOverExitCode = 0;

// The normal start. Returns only when the run could not begin (or handed over), with the
// process's exit code; a panic of the start itself gives kPanicExitCode. Once the event loop
// runs, the orderly exit ends the process.
int run_app(const std::vector<std::string>& arguments);

// run_app on the given inputs.
int run_app(const StartupInputs& inputs);

}  // namespace tervane::desktop
