/*
 * Collects closures from different threads under one mutex and runs them in batches from a GLib
 * idle source. The first post after a drain adds the source; the drain takes the whole queue,
 * clears the flag and runs the batch unlocked, so work may itself post more.
 */
#include "shell/main_queue.hpp"

#include <glib.h>

#include "dispatch/caught_exception.hpp"

namespace tervane::desktop::shell {

MainQueue::MainQueue() : main_thread_(std::this_thread::get_id()) { set_thread_role(ThreadRole::main_loop); }

bool MainQueue::post(std::function<void()> work) {
    std::lock_guard lock(mutex_);
    if (closed_) return false;
    pending_.push_back(std::move(work));
    if (scheduled_) return true;
    scheduled_ = true;
    // One idle source drains everything posted until it runs, in order.
    g_idle_add_full(G_PRIORITY_DEFAULT, &MainQueue::drain, this, nullptr);
    return true;
}

void MainQueue::close() {
    // Declared before the lock, so the dropped closures are destroyed after the mutex is released.
    std::deque<std::function<void()>> dropped;
    std::lock_guard lock(mutex_);
    closed_ = true;
    dropped.swap(pending_);
}

int MainQueue::drain(void* self) {
    auto& queue = *static_cast<MainQueue*>(self);
    std::deque<std::function<void()>> batch;
    {
        std::lock_guard lock(queue.mutex_);
        batch.swap(queue.pending_);
        queue.scheduled_ = false;
    }
    for (auto& work : batch) {
        try {
            work();
        } catch (...) {
            report_caught_exception("main loop work", std::current_exception());
        }
    }
    return G_SOURCE_REMOVE;
}

}  // namespace tervane::desktop::shell
