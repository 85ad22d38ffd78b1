#pragma once
// The one way a run ends, whichever host ran it: stop taking calls (later ones are answered at
// once), cancel every cancellable request, let the calls in flight finish within a deadline
// (those that do not are answered as closing), stop the pools, flush and close the log, close
// the databases, and end the process with the loop's exit code. This run's archive session
// folder stays on disk; a later start tidies it once it is old.

#include <chrono>
#include <memory>

#include "dispatch/dispatcher.hpp"
#include "dispatch/task_pools.hpp"
#include "logging/init_logging.hpp"
#include "state/app_state.hpp"

namespace tervane::desktop {

// How long the calls in flight and the pools' running jobs get, together, to finish.
inline constexpr std::chrono::milliseconds kExitDrainDeadline{5000};

struct RunToEnd {
    Dispatcher& dispatcher;
    TaskPools& pools;
    std::unique_ptr<AppState> state;
    LogGuard log;
};

// Work that outlives the deadline may still hold the stores: then they are not closed, and
// the process ends around them (SQLite's journal keeps the files whole).
[[noreturn]] void end_run(RunToEnd run, int exit_code, std::chrono::milliseconds deadline = kExitDrainDeadline);

}  // namespace tervane::desktop
