#include "startup/run_app.hpp"

#include <ostream>

#include "bridge/run_desktop_shell.hpp"
#include "logging/panic_log.hpp"
#include "startup/single_instance_start.hpp"
#include "startup/start_app_state.hpp"
#include "tervane/core/log.hpp"

namespace tervane::desktop {
namespace {

int run_normal_start(const StartupInputs& inputs) {
    // Before the start writes a file or opens a store: a start that hands over must leave the
    // running instance's files alone.
    const bool asked_before = single_instance_requested(inputs);
    InstanceCheck instance = check_single_instance(inputs, asked_before);
    if (instance.handed_over) return kHandedOverExitCode;

    auto startup = start_up(inputs);
    if (!startup) return kPanicExitCode;
    // The settings in use decide; they differ from the first read only when the files changed
    // in between.
    if (const bool asked = settings_snapshot(*startup->settings).general.single_instance; asked != asked_before) {
        instance = check_single_instance(inputs, asked);
        if (instance.handed_over) {
            startup->log.release();
            return kHandedOverExitCode;
        }
    }
    if (instance.failure) log_single_instance_failure(*instance.failure);

    std::unique_ptr<AppState> state = start_app_state(*startup, inputs);
    core::log_debug(kAppLogTarget, "application state ready");

    // Returns only when the run cannot begin: its event loop ends the process.
    const core::TervaneError failure = run_desktop_shell(state, startup->log, inputs.spawn_thread, {},
                                                         instance.listener.get());
    core::log_error(kAppLogTarget, "fatal error while running Tervane", {core::log_display("err", failure.message)});
    *inputs.errors << "Tervane failed to start: " << failure.message << '\n';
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
