/*
 * Runs work on a GLib main loop by wrapping each function in a one-shot source that owns it. The
 * poster adds a closed flag in front, after which new work is refused.
 */
#include "test_host/main_loop.hpp"

#include <memory>

#include "dispatch/caught_exception.hpp"
#include "dispatch/thread_rules.hpp"

namespace tervane::desktop::test_host {
namespace {

gboolean run_posted(gpointer data) {
    auto& work = *static_cast<std::function<void()>*>(data);
    // Nothing may unwind through GLib's C frames.
    try {
        work();
    } catch (...) {
        report_caught_exception("tervane-test-host", std::current_exception());
    }
    return G_SOURCE_REMOVE;
}

// GLib calls this when the source is destroyed, so the function is freed even if it never ran.
void free_posted(gpointer data) { delete static_cast<std::function<void()>*>(data); }

}  // namespace

GMainContext* thread_loop_context() {
    // Null means the thread has no context of its own, and the global default serves it.
    GMainContext* context = g_main_context_get_thread_default();
    return context != nullptr ? context : g_main_context_default();
}

void post_to_loop(GMainContext* context, std::function<void()> work) {
    // Idle sources of one priority are dispatched in the order they were attached.
    GSource* source = g_idle_source_new();
    // Idle sources otherwise start at a lower priority and would wait behind other ready sources.
    g_source_set_priority(source, G_PRIORITY_DEFAULT);
    g_source_set_callback(source, run_posted, new std::function<void()>(std::move(work)), free_posted);
    g_source_attach(source, context);
    // The context holds its own reference once the source is attached.
    g_source_unref(source);
}

// Marks the constructing thread as the main loop's, so construct it there.
LoopPoster::LoopPoster(GMainContext* context) : context_(context) { set_thread_role(ThreadRole::main_loop); }

bool LoopPoster::post(std::function<void()> work) {
    if (closed_.load()) return false;
    post_to_loop(context_, std::move(work));
    return true;
}

}  // namespace tervane::desktop::test_host
