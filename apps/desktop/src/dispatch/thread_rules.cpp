/*
 * Keeps each thread's role in a thread-local variable, so a thread reads only the tag it set
 * itself and no lock is needed.
 */
#include "dispatch/thread_rules.hpp"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "tervane/core/log.hpp"

namespace tervane::desktop {
namespace {
// A thread that was never tagged reads as other.
thread_local ThreadRole current_role = ThreadRole::other;
}  // namespace

void set_thread_role(ThreadRole role) { current_role = role; }

ThreadRole thread_role() { return current_role; }

void thread_rule_broken(std::string_view rule) {
    const std::string text = "thread rule broken: " + std::string(rule);
    std::fprintf(stderr, "%s\n", text.c_str());
    core::report_panic({"thread rule", text, std::nullopt});
    std::abort();
}

}  // namespace tervane::desktop
