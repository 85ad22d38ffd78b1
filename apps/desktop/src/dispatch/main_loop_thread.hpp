#pragma once
// A main loop of its own for hosts without one (the invoke tool) and for tests: one thread that
// runs posted work in order, tagged as the main loop.

#include <functional>

#include "dispatch/main_loop_poster.hpp"
#include "dispatch/serial_thread.hpp"

namespace tervane::desktop {

class MainLoopThread final : public MainLoopPoster {
public:
    // Panics when the thread cannot start.
    MainLoopThread();
    // Runs what was posted before, then ends the thread.
    ~MainLoopThread() override = default;
    MainLoopThread(const MainLoopThread&) = delete;
    MainLoopThread& operator=(const MainLoopThread&) = delete;

    bool post(std::function<void()> work) override { return thread_.post(std::move(work)); }

private:
    SerialThread thread_;
};

}  // namespace tervane::desktop
