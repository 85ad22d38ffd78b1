#pragma once
// The dispatcher: matches a call's name against the command table exactly, runs the handler
// at once (synchronous commands) or as a task on the worker pool (asynchronous ones), and
// answers every call exactly once.
//
// A host plugs in by building a CommandCall per call from its web view (name, parsed JSON
// arguments or raw bytes, the web view's window, its channel sink, a responder) and calling
// dispatch(). Events reach the host through the EventHub it subscribes to.

#include <span>
#include <string_view>
#include <unordered_map>

#include "dispatch/call.hpp"
#include "dispatch/command_entry.hpp"
#include "dispatch/event_hub.hpp"
#include "dispatch/task_pools.hpp"

namespace tervane::desktop {

struct AppState;

class Dispatcher {
public:
    // The table, state, sink and pools must outlive the dispatcher and its tasks.
    Dispatcher(std::span<const CommandEntry> table, AppState& state, EventSink& events, TaskPools& pools);

    // True when the name is in the table: the call has then been taken (moved from) and is
    // answered by its handler, at once or later. False for any other name, leaving the call
    // untouched for the host to answer.
    bool invoke_handler(CommandCall& call);

    // invoke_handler, answering an unknown name with "Command <name> not found".
    void dispatch(CommandCall call);

private:
    Answer run(const CommandEntry& entry, const CommandCall& call);

    std::unordered_map<std::string_view, const CommandEntry*> by_name_;
    AppState& state_;
    EventSink& events_;
    TaskPools& pools_;
};

}  // namespace tervane::desktop
