#include "windows/window_command_rows.hpp"

#include "bridge/bridge_injected.hpp"
#include "browsing/browsing_injected.hpp"
#include "dispatch/command_adapter.hpp"
#include "settings/settings_injected.hpp"
#include "windows/launch_handover.hpp"
#include "windows/window_commands.hpp"

namespace tervane::desktop {

std::span<const CommandEntry> window_command_rows() {
    static const CommandEntry rows[] = {
        // A new window's session is written off the main loop; the window itself is then made
        // there (run_and_wait from a worker, which the main loop never waits for).
        {"create_tervane_window", CommandKind::async, adapt(create_tervane_window, "location")},
        {"take_cli_request", CommandKind::sync, adapt(take_cli_request)},
        {"sync_window_theme", CommandKind::main, adapt(sync_window_theme, "dark", "highContrast")},
        {"flash_taskbar", CommandKind::main, adapt(flash_taskbar)},
    };
    return rows;
}

}  // namespace tervane::desktop
