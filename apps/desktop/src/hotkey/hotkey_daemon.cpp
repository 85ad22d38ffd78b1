#include "hotkey/hotkey_daemon.hpp"

#include <iostream>

#include "hotkey/autostart_entry.hpp"
#include "hotkey/daemon_mutex.hpp"
#include "hotkey/program_starter.hpp"
#include "hotkey/x11_shortcut.hpp"
#include "startup/single_instance.hpp"

namespace tervane::desktop {

std::variant<std::unique_ptr<ShortcutSource>, ShortcutUnavailable> open_desktop_shortcut(
    const core::Environment& environment) {
    if (auto wayland = environment.get("WAYLAND_DISPLAY"); wayland && !wayland->empty())
        return ShortcutUnavailable{"cannot register Super+Shift+E: Wayland global shortcuts are not available"};
    if (auto display = environment.get("DISPLAY"); display && !display->empty()) return grab_x11_shortcut(*display);
    return ShortcutUnavailable{"cannot register Super+Shift+E: no graphical session (neither WAYLAND_DISPLAY nor DISPLAY is set)"};
}

int run_hotkey_daemon(const HotkeyDaemonInputs& inputs) {
    std::ostream& errors = inputs.errors ? *inputs.errors : std::cerr;
    const core::Environment& environment = *inputs.environment;
    const auto folder = single_instance_folder(environment);
    if (!folder) return kHotkeyDaemonUnavailable;
    auto claim = acquire_daemon_mutex(
        *folder, daemon_display_key(environment.get("WAYLAND_DISPLAY"), environment.get("DISPLAY")));
    if (!claim) return kHotkeyDaemonUnavailable;
    if (!*claim) return kHotkeyDaemonEnded;
    if (!inputs.executable) return kHotkeyDaemonUnavailable;
    register_autostart_unless_refused(*inputs.executable, environment);

    auto opened = inputs.open_shortcut(environment);
    if (auto* unavailable = std::get_if<ShortcutUnavailable>(&opened)) {
        errors << "tervane: " << unavailable->reason << std::endl;
        return kHotkeyDaemonUnavailable;
    }
    std::get<std::unique_ptr<ShortcutSource>>(opened)->run(
        [&] { (void)start_detached(*inputs.executable); }, inputs.ready, inputs.stop_fd);
    return kHotkeyDaemonEnded;
}

}  // namespace tervane::desktop
