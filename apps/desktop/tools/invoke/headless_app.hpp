#pragma once
// The program's back end without any window: the application state, the event hub and the
// command dispatcher over the task pools. It builds what the program's start builds so far.

#include <string>
#include <vector>

#include "dispatch/app_state.hpp"
#include "dispatch/dispatcher.hpp"
#include "dispatch/event_hub.hpp"
#include "dispatch/task_pools.hpp"

namespace tervane::desktop::invoke {

struct StartOptions {
    // The process's command line for the launch request, as the program's own would be.
    std::vector<std::string> launch_arguments;
};

class HeadlessApp {
public:
    explicit HeadlessApp(const StartOptions& options);
    // Running tasks use the state, the hub and the dispatcher: the pools stop first.
    ~HeadlessApp();

    EventHub& events() { return events_; }
    Dispatcher& dispatcher() { return dispatcher_; }

private:
    AppState state_;
    EventHub events_;
    TaskPools pools_;
    Dispatcher dispatcher_;
};

}  // namespace tervane::desktop::invoke
