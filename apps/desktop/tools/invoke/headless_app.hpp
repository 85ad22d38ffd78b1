#pragma once
// The program's back end without any window: the normal start up to the application state,
// then the event hub and the command dispatcher over the task pools.

#include <memory>

#include "dispatch/dispatcher.hpp"
#include "dispatch/event_hub.hpp"
#include "dispatch/task_pools.hpp"
#include "startup/start_up.hpp"
#include "state/app_state.hpp"
#include "tervane/core/error.hpp"

namespace tervane::desktop::invoke {

class HeadlessApp {
public:
    // Fails as the normal start does, having said why on the inputs' error stream.
    static core::Result<std::unique_ptr<HeadlessApp>> start(const StartupInputs& inputs);

    // Running tasks use the state, the hub and the dispatcher: the pools stop first.
    ~HeadlessApp();

    EventHub& events() { return events_; }
    Dispatcher& dispatcher() { return dispatcher_; }

private:
    HeadlessApp(LogGuard log, std::unique_ptr<AppState> state);

    LogGuard log_;  // released last, after every line of the run is queued
    std::unique_ptr<AppState> state_;
    EventHub events_;
    TaskPools pools_;
    Dispatcher dispatcher_;
};

}  // namespace tervane::desktop::invoke
