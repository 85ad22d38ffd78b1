#pragma once
// Work handed to the GLib main loop from any thread: the server and its sockets live on the
// loop's thread, while answers, events and channel messages come from worker threads.

#include <atomic>
#include <functional>

#include <glib.h>

#include "dispatch/main_loop_poster.hpp"

namespace tervane::desktop::test_host {

// The calling thread's default main context.
GMainContext* thread_loop_context();

// Runs `work` once on `context`'s thread. Work posted from one thread runs in the order posted.
void post_to_loop(GMainContext* context, std::function<void()> work);

// The loop as the dispatcher's main loop, tagging the calling thread (the loop's) as the main loop.
class LoopPoster final : public MainLoopPoster {
public:
    explicit LoopPoster(GMainContext* context);
    bool post(std::function<void()> work) override;
    // Once the loop has ended: later work is refused.
    void close() { closed_.store(true); }

private:
    GMainContext* context_;
    std::atomic<bool> closed_{false};
};

}  // namespace tervane::desktop::test_host
