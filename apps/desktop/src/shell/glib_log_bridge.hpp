#pragma once

namespace tervane::desktop::shell {

// Sends GLib's, GTK's and WebKit's own messages through the program's log, so they get its
// filter and its format instead of going to standard error. Safe to call more than once.
void route_glib_log_to_program_log();

}  // namespace tervane::desktop::shell
