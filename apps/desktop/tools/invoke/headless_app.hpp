#pragma once
// The program's back end without any window: the normal start up to the application state,
// then the event hub and the command dispatcher over the task pools, and the orderly exit.

#include <memory>

#include "dispatch/dispatcher.hpp"
#include "dispatch/event_hub.hpp"
#include "dispatch/main_loop_poster.hpp"
#include "dispatch/task_pools.hpp"
#include "startup/start_up.hpp"
#include "state/app_state.hpp"
#include "tervane/core/error.hpp"

namespace tervane::desktop::invoke {

class HeadlessApp {
public:
    // Fails as the normal start does, having said why on the inputs' error stream. Commands of
    // the main kind run on `main_loop`, which must outlive the app.
    static core::Result<std::unique_ptr<HeadlessApp>> start(const StartupInputs& inputs, MainLoopPoster& main_loop);

    // Running tasks use the state, the hub and the dispatcher: the pools stop first.
    ~HeadlessApp();

    EventHub& events() { return events_; }
    Dispatcher& dispatcher() { return *dispatcher_; }
    AppState& state() { return *state_; }

    // Ends the run and the process through the orderly exit.
    [[noreturn]] void finish(int exit_code);

private:
    HeadlessApp(LogGuard log, std::unique_ptr<AppState> state, std::unique_ptr<TaskPools> pools,
                MainLoopPoster& main_loop);

    LogGuard log_;  // released last, after every line of the run is queued
    std::unique_ptr<AppState> state_;
    EventHub events_;
    std::unique_ptr<TaskPools> pools_;
    std::unique_ptr<Dispatcher> dispatcher_;
};

}  // namespace tervane::desktop::invoke
