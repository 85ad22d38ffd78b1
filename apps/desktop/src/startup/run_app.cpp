#include "startup/run_app.hpp"

#include <ostream>

#include "logging/panic_log.hpp"
#include "startup/start_app_state.hpp"
#include "tervane/core/log.hpp"

namespace tervane::desktop {
namespace {

constexpr std::string_view kShellUnavailable = "the desktop shell is not available in this build";

int run_normal_start(const StartupInputs& inputs) {
    auto startup = start_up(inputs);
    if (!startup) return kPanicExitCode;

    const std::unique_ptr<AppState> state = start_app_state(*startup, inputs);

    // The desktop shell is built here once it exists; without it there is no window, and the
    // start has failed.
    core::log_error(kAppLogTarget, "fatal error while running Tervane",
                    {core::log_display("err", std::string(kShellUnavailable))});
    *inputs.errors << "Tervane failed to start: " << kShellUnavailable << std::endl;
    startup->log.release();
    return kShellUnavailableExitCode;
}

}  // namespace

int run_app(const StartupInputs& inputs) {
    int exit_code = kPanicExitCode;
    if (!core::run_guarded("main", [&] { exit_code = run_normal_start(inputs); })) return kPanicExitCode;
    return exit_code;
}

int run_app(const std::vector<std::string>& arguments) { return run_app(process_startup_inputs(arguments)); }

}  // namespace tervane::desktop
