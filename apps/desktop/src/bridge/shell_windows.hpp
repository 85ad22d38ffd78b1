#pragma once
// The running desktop shell's windows, as the back end's commands reach them. Attached once the
// shell has been built, before its loop runs; empty in tools and tests that serve commands
// without a shell. The shell outlives every command, so the slot holds plain references.

#include <atomic>

#include "bridge/application_windows.hpp"
#include "bridge/window_operations.hpp"
#include "dispatch/main_loop_poster.hpp"

namespace tervane::desktop {

class ShellWindowsSlot {
public:
    // `main_loop` is the loop the operations run on; null where the caller runs them itself.
    void attach(ApplicationWindows& windows, WindowOperations& operations, MainLoopPoster* main_loop = nullptr) {
        windows_.store(&windows);
        operations_.store(&operations);
        main_loop_.store(main_loop);
    }
    // Null while no shell runs. Any thread.
    ApplicationWindows* windows() const { return windows_.load(); }
    // Null while no shell runs. The thread that delivers the page's calls only.
    WindowOperations* operations() const { return operations_.load(); }
    // Where work for the operations is posted from other threads; null while no shell runs.
    MainLoopPoster* main_loop() const { return main_loop_.load(); }

private:
    std::atomic<ApplicationWindows*> windows_{nullptr};
    std::atomic<WindowOperations*> operations_{nullptr};
    std::atomic<MainLoopPoster*> main_loop_{nullptr};
};

}  // namespace tervane::desktop
