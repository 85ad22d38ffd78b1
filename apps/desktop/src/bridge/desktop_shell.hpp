#pragma once
// What the normal start needs of a desktop shell: built from the services it bridges, then
// run on the main thread until its last window closes. The executable installs the real
// shell's builder before the start; a build without one has no shell, and its start fails.

#include <filesystem>
#include <functional>
#include <memory>

#include "bridge/application_windows.hpp"
#include "dispatch/dispatcher.hpp"
#include "dispatch/event_hub.hpp"
#include "tervane/core/error.hpp"

namespace tervane::desktop {

struct ShellServices {
    Dispatcher& dispatcher;
    EventHub& events;
    // Where the shell keeps its own files (the window-state file).
    std::filesystem::path config_folder;
    // Runs once on the event loop when the main window exists and the loop is ready.
    std::function<void(ApplicationWindows&)> on_ready;
};

class DesktopShell {
public:
    virtual ~DesktopShell() = default;
    virtual ApplicationWindows& windows() = 0;
    // Runs the event loop; returns its exit code once the last window has closed.
    virtual int run() = 0;
};

// Fails with an error whose message says why the shell could not be built.
using DesktopShellBuilder = std::function<core::Result<std::unique_ptr<DesktopShell>>(ShellServices)>;

// Installed once by the executable before the start.
void install_desktop_shell_builder(DesktopShellBuilder builder);
// The installed builder; empty when this build has no shell.
const DesktopShellBuilder& desktop_shell_builder();

}  // namespace tervane::desktop
