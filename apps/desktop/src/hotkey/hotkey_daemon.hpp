#pragma once
// The shortcut daemon: a resident copy of the program (--hotkey-daemon) that holds Super+Shift+E
// and starts the program each time it is pressed. One runs per user and display; a second one
// ends at once with 0.

#include <filesystem>
#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <variant>

#include "tervane/core/environment.hpp"
#include "tervane/platform/shortcut_source.hpp"

namespace tervane::desktop {

using platform::ShortcutSource;
using platform::ShortcutUnavailable;

inline constexpr int kHotkeyDaemonEnded = 0;
inline constexpr int kHotkeyDaemonUnavailable = 1;

using ShortcutOpener =
    std::function<std::variant<std::unique_ptr<ShortcutSource>, ShortcutUnavailable>(const core::Environment&)>;

// On Wayland the portal (never an XWayland grab, which sees only X clients' keys); else the X
// display, and the portal when there is no X display to reach; else unavailable.
std::variant<std::unique_ptr<ShortcutSource>, ShortcutUnavailable> open_desktop_shortcut(
    const core::Environment& environment);

struct HotkeyDaemonInputs {
    const core::Environment* environment = &core::process_environment();
    // Started on each press and named by the sign-in entry; none when unknown.
    std::optional<std::filesystem::path> executable;
    std::ostream* errors = nullptr;  // none: standard error
    ShortcutOpener open_shortcut = open_desktop_shortcut;
    // Tests end the daemon by making this readable, and learn when the shortcut is held.
    int stop_fd = -1;
    std::function<void()> ready;
};

// Started programs are not waited for: the process ignores SIGCHLD (run_hotkey_daemon() of the
// process entry does) so that the kernel reaps them. The exit code: 0 when another daemon runs or the shortcut's
// connection ended, 1 when the shortcut cannot be held.
int run_hotkey_daemon(const HotkeyDaemonInputs& inputs);

}  // namespace tervane::desktop
