#pragma once
// How the desktop's launch context (the DISPLAY and startup notification of a started program)
// is made. It belongs to GDK's thread: a launch from any other thread borrows it through the
// main loop. Tests hand in a context of their own that records what it is asked.

typedef struct _GAppLaunchContext GAppLaunchContext;

namespace tervane::platform {

// Runs on the main loop's thread; a new reference, or null without a display.
using LaunchContextMaker = GAppLaunchContext* (*)();

// The display's own (GDK's); null without a display.
GAppLaunchContext* display_launch_context();
// Replaces the maker; answers the one it replaces.
LaunchContextMaker set_launch_context_maker(LaunchContextMaker make);

}  // namespace tervane::platform
