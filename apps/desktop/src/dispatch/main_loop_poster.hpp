#pragma once
// The host's main loop as the dispatcher reaches it: commands of the main kind (those that
// touch windows or web views) are posted to it. Each host implements it over its own loop.

#include <atomic>
#include <functional>

namespace tervane::desktop {

class MainLoopPoster {
public:
    virtual ~MainLoopPoster() = default;
    // Runs `work` on the main loop, after the work posted before it. False when the loop is not
    // running (not yet attached, or ended): the work is dropped.
    virtual bool post(std::function<void()> work) = 0;
};

// Forwards to a loop attached later: the dispatcher is built before the shell whose loop it is.
class MainLoopRelay final : public MainLoopPoster {
public:
    void attach(MainLoopPoster& loop) { loop_.store(&loop); }
    bool post(std::function<void()> work) override {
        MainLoopPoster* loop = loop_.load();
        return loop != nullptr && loop->post(std::move(work));
    }

private:
    std::atomic<MainLoopPoster*> loop_{nullptr};
};

}  // namespace tervane::desktop
