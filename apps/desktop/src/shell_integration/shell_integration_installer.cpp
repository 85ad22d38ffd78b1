/*
 * Registers the objects that this subsystem's handlers share, as services of the installation.
 */
#include "shell_integration/clipboard_slot.hpp"
#include "shell_integration/shell_integration_command_rows.hpp"
#include "shell_integration/shell_menu_injected.hpp"

namespace tervane::desktop {

void install_shell_integration(Installation& installation) {
    installation.services.add(std::make_shared<ClipboardSlot>());
    // Entry ages are measured on the installation's clock, not on the cache's default system
    // clock.
    installation.services.add(std::make_shared<ShellMenuCache>(installation.clock));
    installation.services.add(
        std::make_shared<ShellHelperClient>(shell_helper_client_options(installation.environment)));
}

TERVANE_INSTALLED_SOURCE(ClipboardSlot, ClipboardSlot)

}  // namespace tervane::desktop
