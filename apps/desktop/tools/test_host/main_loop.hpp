#pragma once
// Work handed to the GLib main loop from any thread: the server and its sockets live on the
// loop's thread, while answers, events and channel messages come from worker threads.

#include <functional>

#include <glib.h>

namespace tervane::desktop::test_host {

// The calling thread's default main context.
GMainContext* thread_loop_context();

// Runs `work` once on `context`'s thread. Work posted from one thread runs in the order posted.
void post_to_loop(GMainContext* context, std::function<void()> work);

}  // namespace tervane::desktop::test_host
