#pragma once
// The running desktop shell's windows, as the back end's commands reach them. Attached once the
// shell has been built, before its loop runs; empty in tools and tests that serve commands
// without a shell. The shell outlives every command, so the slot holds plain references.

#include <atomic>

#include "bridge/application_windows.hpp"
#include "bridge/window_operations.hpp"

namespace tervane::desktop {

class ShellWindowsSlot {
public:
    void attach(ApplicationWindows& windows, WindowOperations& operations) {
        windows_.store(&windows);
        operations_.store(&operations);
    }
    // Null while no shell runs. Any thread.
    ApplicationWindows* windows() const { return windows_.load(); }
    // Null while no shell runs. The thread that delivers the page's calls only.
    WindowOperations* operations() const { return operations_.load(); }

private:
    std::atomic<ApplicationWindows*> windows_{nullptr};
    std::atomic<WindowOperations*> operations_{nullptr};
};

}  // namespace tervane::desktop
