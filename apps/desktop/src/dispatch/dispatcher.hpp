#pragma once
// The dispatcher: matches a call's name against the command table exactly, runs the handler
// where its kind says (the serial executor, the job-control thread, the blocking pool, the
// host's main loop or the worker pool), in arrival order among the calls of one store, and
// answers every call exactly once: also a call refused at a bound, and at the exit a call that
// could not finish in time.
//
// A host plugs in by building a CommandCall per call from its web view (name, parsed JSON
// arguments or raw bytes, the web view's window, its channel sink, a responder) and calling
// dispatch() on the one thread that delivers its calls, so that arrival order is that thread's
// order. Answers may come from any thread. Events reach the host through the EventHub.

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <string_view>
#include <unordered_map>

#include "dispatch/call.hpp"
#include "dispatch/command_entry.hpp"
#include "dispatch/event_hub.hpp"
#include "dispatch/main_loop_poster.hpp"
#include "dispatch/task_pools.hpp"

namespace tervane::desktop {

struct AppState;

// Calls taken and not yet answered; at the bound a new call is answered at once with
// kTooManyCallsMessage and nothing runs.
inline constexpr std::size_t kMaxCallsInFlight = 4096;
inline constexpr std::string_view kTooManyCallsMessage = "Too many commands are waiting; the call was refused.";
// The answer of a call that arrives once the exit has begun, or that is still running when the
// exit's deadline passes.
inline constexpr std::string_view kClosingMessage = "Tervane is closing.";

class Dispatcher {
public:
    // The table, state, sink, pools and loop must outlive the dispatcher and its tasks. The
    // dispatcher itself may end once its calls have been answered, on any thread but one that
    // is handing over an answer.
    Dispatcher(std::span<const CommandEntry> table, AppState& state, EventSink& events, TaskPools& pools,
               MainLoopPoster& main_loop);
    // Waits until every call taken has been answered and its answer has left the dispatcher.
    ~Dispatcher();

    Dispatcher(const Dispatcher&) = delete;
    Dispatcher& operator=(const Dispatcher&) = delete;

    // True when the name is in the table: the call has then been taken (moved from) and is
    // answered later, from the thread that ran it. False for any other name, leaving the call
    // untouched for the host to answer.
    bool invoke_handler(CommandCall& call);

    // invoke_handler, answering an unknown name with "Command <name> not found".
    void dispatch(CommandCall call);

    // The exit: from now on every call is answered at once with kClosingMessage.
    void stop_taking_calls();
    // Waits up to `deadline` for the calls in flight to be answered, then answers those still
    // running with kClosingMessage (their own answers are dropped). True when none was left.
    bool finish_calls(std::chrono::milliseconds deadline);

private:
    struct Running;
    class Ordered;

    void start(const std::shared_ptr<Running>& running);
    void post_to_pool(const std::shared_ptr<Running>& running);
    void run(const std::shared_ptr<Running>& running);
    void answer(Running& running, Answer answer);

    std::unordered_map<std::string_view, const CommandEntry*> by_name_;
    AppState& state_;
    EventSink& events_;
    TaskPools& pools_;
    MainLoopPoster& main_loop_;
    // One per store key the table's rows name.
    std::unordered_map<const StrandKey*, std::unique_ptr<Ordered>> ordered_;

    std::mutex mutex_;
    std::condition_variable answered_;
    bool taking_calls_ = true;
    std::uint64_t next_id_ = 1;
    std::unordered_map<std::uint64_t, std::shared_ptr<Running>> in_flight_;
};

}  // namespace tervane::desktop
