/*
 * Runs the shortcut daemon from claim to end and picks where the shortcut comes from. The run
 * first takes the per-display lock, then refreshes the sign-in entry, then opens the shortcut and
 * stays in its event loop until that returns. Each step that fails ends the run with an exit code.
 */
#include "hotkey/hotkey_daemon.hpp"

#include <iostream>

#include "hotkey/autostart_entry.hpp"
#include "hotkey/daemon_mutex.hpp"
#include "hotkey/program_starter.hpp"
#include "hotkey/x11_shortcut.hpp"
#include "startup/single_instance.hpp"
#include "tervane/platform/portal_shortcut.hpp"

namespace tervane::desktop {

std::variant<std::unique_ptr<ShortcutSource>, ShortcutUnavailable> open_desktop_shortcut(
    const core::Environment& environment) {
    const auto wayland = environment.get("WAYLAND_DISPLAY");
    const auto display = environment.get("DISPLAY");
    const bool on_wayland = wayland && !wayland->empty();
    std::optional<ShortcutUnavailable> x_failure;
    if (!on_wayland && display && !display->empty()) {
        auto grabbed = grab_x11_shortcut(*display);
        auto* failed = std::get_if<ShortcutUnavailable>(&grabbed);
        // A grab that worked and a refusal by a reachable display are both final. Only a display
        // that could not be reached leads on to the portal.
        if (!failed || !failed->source_missing) return grabbed;
        x_failure = std::move(*failed);
    }
    auto bound = platform::bind_portal_shortcut(environment);
    auto* failed = std::get_if<ShortcutUnavailable>(&bound);
    if (!failed || !failed->source_missing || on_wayland) return bound;
    // With both sources missing, the X failure is reported because it names the display that was
    // tried.
    if (x_failure) return *x_failure;
    return ShortcutUnavailable{
        "cannot register Super+Shift+E: no graphical session (neither WAYLAND_DISPLAY nor DISPLAY "
        "is set)",
        true};
}

int run_hotkey_daemon(const HotkeyDaemonInputs& inputs) {
    std::ostream& errors = inputs.errors ? *inputs.errors : std::cerr;
    const core::Environment& environment = *inputs.environment;
    const auto folder = single_instance_folder(environment);
    if (!folder) return kHotkeyDaemonUnavailable;
    auto claim = acquire_daemon_mutex(
        *folder, daemon_display_key(environment.get("WAYLAND_DISPLAY"), environment.get("DISPLAY")));
    if (!claim) return kHotkeyDaemonUnavailable;
    // Ending here, before the entry is written and the shortcut opened, leaves both to the daemon
    // that holds the lock. From here on, claim must stay in scope until the function returns, or
    // the lock would be released while the shortcut is still served.
    if (!*claim) return kHotkeyDaemonEnded;
    if (!inputs.executable) return kHotkeyDaemonUnavailable;
    register_autostart_unless_refused(*inputs.executable, environment);

    auto opened = inputs.open_shortcut(environment);
    if (auto* unavailable = std::get_if<ShortcutUnavailable>(&opened)) {
        errors << "tervane: " << unavailable->reason << '\n';
        return kHotkeyDaemonUnavailable;
    }
    // A failed start is dropped, so one bad press does not end the daemon.
    std::get<std::unique_ptr<ShortcutSource>>(opened)->run([&] { (void)start_detached(*inputs.executable); },
                                                           inputs.ready, inputs.stop_fd);
    return kHotkeyDaemonEnded;
}

}  // namespace tervane::desktop
