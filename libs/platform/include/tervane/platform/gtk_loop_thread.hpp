#pragma once
// GTK's main loop on a thread of its own, for a host without a window (the invoke tool): work
// posted to it runs there in order, and it serves the clipboard of the display DISPLAY names.

#include <functional>
#include <memory>
#include <thread>

#include "tervane/platform/system_clipboard.hpp"

namespace tervane::platform {

class GtkLoopThread {
public:
    // None when GTK cannot open a display.
    static std::unique_ptr<GtkLoopThread> start();
    // Runs what was posted before, hands the clipboard's contents to a clipboard manager, then
    // ends the loop.
    ~GtkLoopThread();
    GtkLoopThread(const GtkLoopThread&) = delete;
    GtkLoopThread& operator=(const GtkLoopThread&) = delete;

    // False once the loop is ending.
    bool post(std::function<void()> work);
    // Used on the loop's thread only.
    SystemClipboard& clipboard() { return *clipboard_; }

private:
    GtkLoopThread() = default;

    std::thread thread_;
    std::unique_ptr<SystemClipboard> clipboard_;
    struct Loop;
    std::shared_ptr<Loop> loop_;
};

}  // namespace tervane::platform
