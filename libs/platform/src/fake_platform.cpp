#include "tervane/platform/fake_platform.hpp"

namespace tervane::platform {

core::Result<void> FakePlatform::sync_window_theme(WindowHandle window, bool dark) {
    theme_syncs.emplace_back(window, dark);
    return {};
}

bool FakePlatform::flash_window(WindowHandle window) {
    flashes.push_back(window);
    return window_was_active;
}

bool FakePlatform::set_taskbar_overlay(WindowHandle window, std::string_view state) {
    overlays.emplace_back(window, std::string(state));
    return overlay_set;
}

bool FakePlatform::show_notification(std::string_view title, std::string_view body) {
    notifications.push_back({std::string(title), std::string(body)});
    return notifications_shown;
}

}  // namespace tervane::platform
