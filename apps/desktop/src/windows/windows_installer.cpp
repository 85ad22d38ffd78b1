/*
 * Adds a shell slot and a launch request holder, both default-made, to the services and declares
 * each as a source for handlers that take it.
 */
#include "bridge/bridge_injected.hpp"
#include "bridge/shell_windows.hpp"
#include "windows/window_command_rows.hpp"
#include "windows/windows_injected.hpp"

namespace tervane::desktop {

void install_windows(Installation& installation) {
    installation.services.add(std::make_shared<ShellWindowsSlot>());
    installation.services.add(std::make_shared<PendingLaunchRequest>());
}

TERVANE_INSTALLED_SOURCE(PendingLaunchRequest, PendingLaunchRequest)
TERVANE_INSTALLED_SOURCE(ShellWindowsSlot, ShellWindowsSlot)

}  // namespace tervane::desktop
