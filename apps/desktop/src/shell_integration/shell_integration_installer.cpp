#include "shell_integration/clipboard_slot.hpp"
#include "shell_integration/shell_integration_command_rows.hpp"
#include "shell_integration/shell_menu_cache.hpp"

namespace tervane::desktop {

void install_shell_integration(Installation& installation) {
    installation.services.add(std::make_shared<ClipboardSlot>());
    installation.services.add(std::make_shared<ShellMenuCache>());
}

TERVANE_INSTALLED_SOURCE(ClipboardSlot, ClipboardSlot)

}  // namespace tervane::desktop
