#pragma once
// One named thread that runs posted work in posting order, each piece guarded; its end runs
// what was posted before it, then joins.

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

namespace tervane::desktop {

class SerialThread {
public:
    // `started` runs first on the thread. Panics when the thread cannot start.
    explicit SerialThread(std::string_view name, std::function<void()> started = {});
    ~SerialThread();
    SerialThread(const SerialThread&) = delete;
    SerialThread& operator=(const SerialThread&) = delete;

    // False once the end has begun: the work is not run.
    bool post(std::function<void()> work);

private:
    void run(const std::function<void()>& started);

    const std::string name_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::function<void()>> pending_;
    bool ending_ = false;
    std::thread thread_;
};

}  // namespace tervane::desktop
