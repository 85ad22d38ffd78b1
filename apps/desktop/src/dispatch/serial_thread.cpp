/*
 * Runs a queue on one thread: posting appends under the mutex and wakes the thread, which takes
 * the front piece and runs it.
 */
#include "dispatch/serial_thread.hpp"

#include <string>

#include "dispatch/thread_spawner.hpp"
#include "tervane/core/log.hpp"

namespace tervane::desktop {

SerialThread::SerialThread(std::string_view name, std::function<void()> started) : name_(name) {
    auto thread = spawn_thread({}, name, [this, started = std::move(started)] { run(started); });
    if (!thread) core::panic(thread.error().message);
    thread_ = std::move(thread).value();
}

SerialThread::~SerialThread() {
    {
        std::lock_guard lock(mutex_);
        ending_ = true;
    }
    changed_.notify_all();
    if (thread_.joinable()) thread_.join();
}

bool SerialThread::post(std::function<void()> work) {
    {
        std::lock_guard lock(mutex_);
        if (ending_) return false;
        pending_.push_back(std::move(work));
    }
    changed_.notify_one();
    return true;
}

void SerialThread::run(const std::function<void()>& started) {
    if (started) started();
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return ending_ || !pending_.empty(); });
        // Empty here means the end has begun, since the wait passes only for that or for work;
        // accepted work therefore still runs before the thread leaves.
        if (pending_.empty()) return;
        auto work = std::move(pending_.front());
        pending_.pop_front();
        // Unlocked while the work runs, so that it can post to this same thread without deadlock.
        lock.unlock();
        core::run_guarded(name_, work);
        lock.lock();
    }
}

}  // namespace tervane::desktop
