#pragma once
// Work handed to the GLib main loop from any thread, run there in the order it was posted.
// Replies, events and channel messages all pass through it, so a page receives them in the
// order the back end produced them, whichever thread produced them.

#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <thread>
#include <type_traits>

#include "dispatch/main_loop_poster.hpp"
#include "dispatch/thread_rules.hpp"

namespace tervane::desktop::shell {

class MainQueue final : public MainLoopPoster {
public:
    // Built on the thread that runs the main loop, which it tags as the main loop.
    MainQueue();

    bool post(std::function<void()> work) override;
    // Once the loop has ended: what is waiting is dropped and later work is refused.
    void close();

    bool on_main_thread() const { return std::this_thread::get_id() == main_thread_; }

    // Runs `work` on the main thread and waits for its value; at once when already there. The
    // main thread never waits for other threads; when the loop has ended, or ends before the
    // work runs, the answer is `closed`. The serial executor may not wait here.
    template <class F>
    std::invoke_result_t<F&> run_and_wait(F&& work, std::invoke_result_t<F&> closed);

private:
    static int drain(void* self);

    std::thread::id main_thread_;
    std::mutex mutex_;
    std::deque<std::function<void()>> pending_;
    bool scheduled_ = false;
    bool closed_ = false;
};

template <class F>
std::invoke_result_t<F&> MainQueue::run_and_wait(F&& work, std::invoke_result_t<F&> closed) {
    using R = std::invoke_result_t<F&>;
    if (on_main_thread()) return work();
    require_thread(thread_role() != ThreadRole::serial_executor, kSerialExecutorNeverWaitsForMainLoop);
    // The task travels with the posted work: dropped unrun, it breaks the promise.
    auto task = std::make_shared<std::packaged_task<R()>>(std::forward<F>(work));
    auto result = task->get_future();
    if (!post([task] { (*task)(); })) return closed;
    task.reset();
    try {
        return result.get();
    } catch (const std::future_error&) {
        return closed;
    }
}

}  // namespace tervane::desktop::shell
