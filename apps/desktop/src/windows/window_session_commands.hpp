#pragma once
// The commands through which windows keep their saved sessions: a window saves its tabs, ends,
// or gathers every window's tabs into itself; and the first window collects the launch request
// of the start that made it.

#include <optional>
#include <string>
#include <string_view>

#include "bridge/shell_windows.hpp"
#include "browsing/browser_data.hpp"
#include "browsing/folder_watch.hpp"
#include "browsing/window_session.hpp"
#include "dispatch/window_record.hpp"
#include "entry/launch_request.hpp"
#include "tervane/core/error.hpp"
#include "windows/windows_injected.hpp"

namespace tervane::desktop {

inline constexpr std::string_view kEmptyWindowLabel = "Window label is empty.";
inline constexpr std::string_view kUnknownWindowLabel = "Unknown window label.";

// Stores the session under the label exactly as given. INVALID_INPUT kEmptyWindowLabel for an
// empty or blank label; otherwise the session store's answer (its limits, a failed write).
core::Result<void> save_window_session(BrowserDataStore& browser, const std::string& window_label,
                                       WindowSession session);

// The calling window ends: its session is forgotten (the main window's stays, for the next
// start), its folder watchers stop and the window goes. Never fails; a failed write is logged.
void close_window_session(BrowserDataStore& browser, WindowWatchTable& watchers, ShellWindowsSlot& shell,
                          const WindowRecord& window);

// Gathers every window's tabs into the kept window and answers its merged session. The windows
// whose tabs all went in stop watching and close; those whose tabs did not fit keep their
// sessions and stay open. A keep label that names no open window (without a shell: no saved
// session) is refused with INVALID_INPUT kUnknownWindowLabel, and nothing changes.
core::Result<WindowSession> merge_all_windows(BrowserDataStore& browser, WindowWatchTable& watchers,
                                              ShellWindowsSlot& shell, const std::string& keep_label);

// The pending request, once: whichever window asks first gets it, later calls get none.
std::optional<LaunchRequest> take_cli_request(PendingLaunchRequest& pending);

}  // namespace tervane::desktop
