#include "entry/helper_roles.hpp"

#include <signal.h>

#include <iostream>

#include "hotkey/hotkey_daemon.hpp"
#include "tervane/core/executable_path.hpp"

namespace tervane::desktop {

// The file-operation engine and the shell integration serve these roles;
// until a role has its server it answers as it does for a request it cannot read.

int run_elevated_helper(const std::optional<std::string>& specification_path) {
    if (!specification_path) {
        std::cerr << "tervane: --elevated-helper needs the path of an operation specification\n";
        return kElevatedUnreadable;
    }
    std::cerr << "tervane: cannot run the operation in " << *specification_path
              << ": elevated operations are not available in this build\n";
    return kElevatedUnreadable;
}

int run_shell_helper(const std::string& request_path, const std::string&) {
    std::cerr << "tervane: cannot serve the context-menu request " << request_path
              << ": shell context menus are not available in this build\n";
    return kShellHelperFailed;
}

int run_hotkey_daemon() {
    // The daemon never waits for the programs it starts; the kernel reaps them.
    ::signal(SIGCHLD, SIG_IGN);
    HotkeyDaemonInputs inputs;
    inputs.executable = core::current_executable_path();
    return run_hotkey_daemon(inputs);
}

}  // namespace tervane::desktop
