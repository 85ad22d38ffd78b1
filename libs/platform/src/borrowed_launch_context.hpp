#pragma once
// A launch context usable from any thread: each question GIO asks it during a launch (the
// display, the startup notification id, a failed launch) is answered by the display's own
// context on the main loop, where GDK may be used.

#include <gio/gio.h>

#include <functional>

namespace tervane::platform {

// Wraps the display's context, made on the main loop and released there; takes its reference.
GAppLaunchContext* borrowed_launch_context(GAppLaunchContext* display_context);

// Runs `work` on the thread that owns the default main context and waits for it a bounded time;
// at once when no other thread owns that context. False when the wait ran out: the work may
// still run later, so it owns what it uses.
bool run_on_main_loop(std::function<void()> work);

}  // namespace tervane::platform
