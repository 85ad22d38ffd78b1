#pragma once
// The context-menu cache and the shell helper's client as handlers take them.

#include "dispatch/injected.hpp"
#include "shell_integration/shell_helper_client.hpp"
#include "shell_integration/shell_menu_cache.hpp"

namespace tervane::desktop {

TERVANE_INSTALLED(ShellMenuCache);
TERVANE_INSTALLED(ShellHelperClient);
// It starts the helper, which reads and runs the desktop's menus.
TERVANE_REACHES(ShellHelperClient, Reach::platform);

}  // namespace tervane::desktop
