#pragma once
// A main loop of its own for hosts without one (the invoke tool) and for tests: one thread that
// runs posted work in order, tagged as the main loop.

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

#include "dispatch/main_loop_poster.hpp"

namespace tervane::desktop {

class MainLoopThread final : public MainLoopPoster {
public:
    // Panics when the thread cannot start.
    MainLoopThread();
    // Runs what was posted before, then ends the thread.
    ~MainLoopThread() override;
    MainLoopThread(const MainLoopThread&) = delete;
    MainLoopThread& operator=(const MainLoopThread&) = delete;

    bool post(std::function<void()> work) override;

private:
    void run();

    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::function<void()>> pending_;
    bool ending_ = false;
    std::thread thread_;
};

}  // namespace tervane::desktop
