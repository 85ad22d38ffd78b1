#pragma once
// Work handed to the GLib main loop from any thread, run there in the order it was posted.
// Replies, events and channel messages all pass through it, so a page receives them in the
// order the back end produced them, whichever thread produced them.

#include <deque>
#include <functional>
#include <future>
#include <mutex>
#include <thread>
#include <type_traits>

namespace tervane::desktop::shell {

class MainQueue {
public:
    // Built on the thread that runs the main loop.
    MainQueue();

    void post(std::function<void()> work);

    bool on_main_thread() const { return std::this_thread::get_id() == main_thread_; }

    // Runs `work` on the main thread and waits for its value; at once when already there.
    // The main thread never waits for other threads, so this cannot deadlock.
    template <class F>
    std::invoke_result_t<F&> run_and_wait(F&& work);

private:
    static int drain(void* self);

    std::thread::id main_thread_;
    std::mutex mutex_;
    std::deque<std::function<void()>> pending_;
    bool scheduled_ = false;
};

template <class F>
std::invoke_result_t<F&> MainQueue::run_and_wait(F&& work) {
    using R = std::invoke_result_t<F&>;
    if (on_main_thread()) return work();
    std::packaged_task<R()> task(std::forward<F>(work));
    auto result = task.get_future();
    post([&task] { task(); });
    return result.get();
}

}  // namespace tervane::desktop::shell
