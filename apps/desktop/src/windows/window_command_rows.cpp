#include "windows/window_command_rows.hpp"

#include "bridge/bridge_injected.hpp"
#include "browsing/browsing_injected.hpp"
#include "dispatch/command_adapter.hpp"
#include "settings/settings_injected.hpp"
#include "windows/window_commands.hpp"
#include "windows/window_session_commands.hpp"
#include "windows/windows_injected.hpp"

namespace tervane::desktop {

std::span<const CommandEntry> window_command_rows() {
    static const CommandEntry rows[] = {
        // Window sessions and the launch request
        {"save_window_session", CommandKind::blocking, adapt(save_window_session, "windowLabel", "session"),
         &kBrowserDataStrand},
        {"close_window_session", CommandKind::blocking, adapt(close_window_session), &kBrowserDataStrand},
        {"take_cli_request", CommandKind::sync, adapt(take_cli_request)},
        // New windows and the native frame
        // A new window's session is written off the main loop; the window itself is then made
        // there (run_and_wait from a worker, which the main loop never waits for).
        {"create_tervane_window", CommandKind::async, adapt(create_tervane_window, "location")},
        // Asks the shell which windows are open and closes the merged ones: off the serial
        // executor for the same reason.
        {"merge_all_windows", CommandKind::async, adapt(merge_all_windows, "keepLabel")},
        {"sync_window_theme", CommandKind::main, adapt(sync_window_theme, "dark", "highContrast")},
        {"flash_taskbar", CommandKind::main, adapt(flash_taskbar)},
    };
    return rows;
}

}  // namespace tervane::desktop
