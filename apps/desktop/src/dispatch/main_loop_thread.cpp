/*
 * Tags the serial thread as the main loop before posted work runs.
 */
#include "dispatch/main_loop_thread.hpp"

#include "dispatch/thread_rules.hpp"

namespace tervane::desktop {

MainLoopThread::MainLoopThread() : thread_("tervane-main", [] { set_thread_role(ThreadRole::main_loop); }) {}

}  // namespace tervane::desktop
