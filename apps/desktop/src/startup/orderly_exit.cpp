#include "startup/orderly_exit.hpp"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "tervane/core/log.hpp"
#include "tervane/ops/engine.hpp"

namespace tervane::desktop {
namespace {
constexpr std::string_view kLogTarget = "tervane_desktop_lib";
}  // namespace

void end_run(RunToEnd run, int exit_code, std::chrono::milliseconds deadline) {
    const auto until = std::chrono::steady_clock::now() + deadline;
    run.dispatcher.stop_taking_calls();
    run.state->cancellations.cancel_all();
    // A running operation ends at its next checkpoint or prompt while the calls drain.
    if (auto* engine = run.state->services.find<ops::OperationEngine>()) engine->stop();
    const bool calls_finished = run.dispatcher.finish_calls(deadline);
    const auto left = std::max(std::chrono::milliseconds(0), std::chrono::duration_cast<std::chrono::milliseconds>(
                                                                 until - std::chrono::steady_clock::now()));
    const bool pools_stopped = run.pools.stop(left);
    if (!calls_finished) core::log_warn(kLogTarget, "commands still running at exit were answered as closing");
    if (!pools_stopped) core::log_warn(kLogTarget, "work still running at exit keeps the stores open until the end");

    // The worker's last journal writes and log lines come before the log and the databases close:
    // the installed services (the engine among them) are released first.
    if (pools_stopped) run.state->services.clear();
    run.log.release();
    if (pools_stopped)
        run.state.reset();
    else
        (void)run.state.release();  // NOLINT(bugprone-unused-return-value): left to the process's end on purpose
    std::fflush(nullptr);
    std::_Exit(exit_code);
}

}  // namespace tervane::desktop
