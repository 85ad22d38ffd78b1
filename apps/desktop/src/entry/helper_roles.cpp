#include "entry/helper_roles.hpp"

#include <iostream>

#include "tervane/ops/elevation_helper.hpp"

namespace tervane::desktop {

// The shell integration and the shortcut daemon serve these roles; until a role has its server
// it answers as it does for a request it cannot read.

int run_elevated_helper(const std::optional<std::string>& specification_path) {
    return ops::run_elevated_helper(specification_path);
}

int run_shell_helper(const std::string& request_path, const std::string&) {
    std::cerr << "tervane: cannot serve the context-menu request " << request_path
              << ": shell context menus are not available in this build\n";
    return kShellHelperFailed;
}

int run_hotkey_daemon() {
    std::cerr << "tervane: the global shortcut daemon is not available in this build\n";
    return kHotkeyDaemonFailed;
}

}  // namespace tervane::desktop
