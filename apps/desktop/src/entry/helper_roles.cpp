#include "entry/helper_roles.hpp"

#include <iostream>

#include "hotkey/hotkey_daemon.hpp"
#include "tervane/core/executable_path.hpp"
#include "tervane/ops/elevation_helper.hpp"

namespace tervane::desktop {

int run_elevated_helper(const std::optional<std::string>& specification_path) {
    return ops::run_elevated_helper(specification_path);
}

// The shell integration's role has no server on this platform: it answers as it does for a
// request it cannot read.
int run_shell_helper(const std::string& request_path, const std::string&) {
    std::cerr << "tervane: cannot serve the context-menu request " << request_path
              << ": shell context menus are not available in this build\n";
    return kShellHelperFailed;
}

int run_hotkey_daemon() {
    HotkeyDaemonInputs inputs;
    inputs.executable = core::current_executable_path();
    return run_hotkey_daemon(inputs);
}

}  // namespace tervane::desktop
