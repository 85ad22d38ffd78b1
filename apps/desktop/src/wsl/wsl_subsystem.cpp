/*
 * Ties the WSL functions to their command and argument names in one table and offers it as a
 * subsystem without an installer. Rows that ask the platform are blocking; those that only check a
 * name are sync.
 */
#include "wsl/wsl_subsystem.hpp"

#include "dispatch/command_adapter.hpp"
#include "wsl/wsl_commands.hpp"

namespace tervane::desktop {
namespace {

std::span<const CommandEntry> wsl_command_rows() {
    // Static because the returned span points into this array, which must outlive the call.
    static const CommandEntry rows[] = {
        {"get_wsl_distros", CommandKind::blocking, adapt(get_wsl_distros), nullptr, "WSL discovery"},
        {"get_wsl_path", CommandKind::blocking, adapt(get_wsl_path, "distro")},
        {"resolve_wsl_path", CommandKind::blocking, adapt(resolve_wsl_path, "path")},
        {"open_wsl_terminal", CommandKind::blocking, adapt(open_wsl_terminal, "distro", "linuxPath"), nullptr,
         "WSL terminal"},
        // Nothing to reach on this platform: the name is checked and the answer given at once.
        {"set_wsl_default_distro", CommandKind::sync, adapt(set_wsl_default_distro, "distro")},
        {"terminate_wsl_distro", CommandKind::sync, adapt(terminate_wsl_distro, "distro")},
        {"launch_wsl_distro", CommandKind::sync, adapt(launch_wsl_distro, "distro")},
    };
    return rows;
}

}  // namespace

// Const alone would keep this name inside the file; the extern declaration in the included header
// makes it visible to others.
const Subsystem kWslSubsystem{"wsl", wsl_command_rows, nullptr};

}  // namespace tervane::desktop
