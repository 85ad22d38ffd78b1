#pragma once
// What the normal start needs of a desktop shell: built from the services it bridges, then
// run on the main thread until its last window closes. The executable installs the real
// shell's builder before the start; a build without one has no shell, and its start fails.

#include <functional>
#include <memory>

#include "bridge/application_windows.hpp"
#include "bridge/window_operations.hpp"
#include "bridge/window_state.hpp"
#include "dispatch/dispatcher.hpp"
#include "dispatch/event_hub.hpp"
#include "dispatch/main_loop_poster.hpp"
#include "startup/single_instance.hpp"
#include "tervane/core/app_directories.hpp"
#include "tervane/core/error.hpp"

namespace tervane::desktop {

struct ShellServices {
    Dispatcher& dispatcher;
    EventHub& events;
    // The shell keeps its window-state file in the config folder and the web view's
    // storage in the data and cache folders.
    core::AppDirectories directories;
    // Runs once on the event loop when the main window exists and the loop is ready.
    std::function<void(ApplicationWindows&)> on_ready;
    // The single-instance listener when this process is the running instance, else null. The
    // shell starts it once the main window exists and hands each later start to
    // `on_second_instance` on the event loop.
    InstanceListener* second_starts = nullptr;
    std::function<void(ApplicationWindows&, const SecondStart&)> on_second_instance = {};
    // Which windows a later run can open again; the window-state file keeps only those.
    CanReopenWindow can_reopen_window = {};
};

class DesktopShell {
public:
    virtual ~DesktopShell() = default;
    virtual ApplicationWindows& windows() = 0;
    virtual WindowOperations& window_operations() = 0;
    // Where commands of the main kind run.
    virtual MainLoopPoster& main_loop() = 0;
    // Opens the main window and runs the event loop on the calling (main) thread; returns
    // the loop's exit code once the last window has closed. Worker tasks may still be
    // running then; the loop takes no more work, and the caller ends the run through the
    // orderly exit.
    virtual int run() = 0;
};

// Fails with an error whose message says why the shell could not be built.
using DesktopShellBuilder = std::function<core::Result<std::unique_ptr<DesktopShell>>(ShellServices)>;

// Installed once by the executable before the start.
void install_desktop_shell_builder(DesktopShellBuilder builder);
// The installed builder; empty when this build has no shell.
const DesktopShellBuilder& desktop_shell_builder();

}  // namespace tervane::desktop
