#pragma once
// Which kind of thread is running, and the rules between them that would otherwise end in a
// deadlock: the main loop never waits for blocking work, the serial executor never waits for
// the main loop, window operations run on the main loop. A broken rule ends the process at
// once with the rule's text, in every build, so a test that breaks one fails instead of hanging.

#include <string_view>

namespace tervane::desktop {

enum class ThreadRole { other, main_loop, serial_executor, job_control, worker, blocking };

// Tags the calling thread; each executor tags its own threads as they start.
void set_thread_role(ThreadRole role);
ThreadRole thread_role();

// Writes "thread rule broken: <rule>" to standard error and the panic log, then aborts.
[[noreturn]] void thread_rule_broken(std::string_view rule);

inline void require_thread(bool holds, std::string_view rule) {
    if (!holds) thread_rule_broken(rule);
}

inline constexpr std::string_view kMainLoopNeverWaitsForBlockingWork = "the main loop never waits for blocking work";
inline constexpr std::string_view kSerialExecutorNeverWaitsForMainLoop =
    "the serial executor never waits for the main loop (commands that need it are of the main kind)";
inline constexpr std::string_view kWindowOperationsOnMainLoop = "window operations run on the main loop";

}  // namespace tervane::desktop
