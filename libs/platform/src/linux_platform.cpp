/*
 * Hands the opening of items and addresses to the opener passed in, and appearance, attention and
 * notifications to the desktop helpers. The constructor also keeps the launcher and the
 * environment. Other methods of the class use these to start programs and to find service menus.
 */
#include "tervane/platform/linux_platform.hpp"

#include "linux_desktop.hpp"

namespace tervane::platform {

LinuxPlatform::LinuxPlatform(std::shared_ptr<ExternalOpener> opener, const core::Environment& environment,
                             std::shared_ptr<ProgramLauncher> launcher)
    : opener_(std::move(opener)), launcher_(std::move(launcher)), environment_(environment) {}

std::string LinuxPlatform::platform_name() { return "linux"; }

core::Result<void> LinuxPlatform::open_item(const Path& path) { return opener_->open_with_default_app(path); }

core::Result<void> LinuxPlatform::open_url(std::string_view url) { return opener_->open_url(url); }

SystemAppearance LinuxPlatform::get_system_appearance() {
    return linux_appearance(read_portal_appearance(), read_gtk_appearance(environment_));
}

core::Result<void> LinuxPlatform::sync_window_theme(WindowHandle window, bool dark) {
    if (window) prefer_dark_theme(window, dark);
    return {};
}

// A null window answers false here, while sync_window_theme skips it and still reports success.
bool LinuxPlatform::flash_window(WindowHandle window) { return window && request_window_attention(window); }

bool LinuxPlatform::show_notification(std::string_view title, std::string_view body) {
    return send_desktop_notification(title, body);
}

}  // namespace tervane::platform
