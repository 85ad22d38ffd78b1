#include "dispatch/main_loop_thread.hpp"

#include "dispatch/thread_rules.hpp"
#include "dispatch/thread_spawner.hpp"
#include "tervane/core/log.hpp"

namespace tervane::desktop {

MainLoopThread::MainLoopThread() {
    auto thread = spawn_thread({}, "tervane-main", [this] { run(); });
    if (!thread) core::panic(thread.error().message);
    thread_ = std::move(thread).value();
}

MainLoopThread::~MainLoopThread() {
    {
        std::lock_guard lock(mutex_);
        ending_ = true;
    }
    changed_.notify_all();
    if (thread_.joinable()) thread_.join();
}

bool MainLoopThread::post(std::function<void()> work) {
    {
        std::lock_guard lock(mutex_);
        if (ending_) return false;
        pending_.push_back(std::move(work));
    }
    changed_.notify_one();
    return true;
}

void MainLoopThread::run() {
    set_thread_role(ThreadRole::main_loop);
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return ending_ || !pending_.empty(); });
        if (pending_.empty()) return;
        auto work = std::move(pending_.front());
        pending_.pop_front();
        lock.unlock();
        core::run_guarded("main loop work", work);
        lock.lock();
    }
}

}  // namespace tervane::desktop
