#pragma once
// The Linux body of the platform operations. Appearance comes from the freedesktop settings
// portal with the GTK theme behind it, notifications go to org.freedesktop.Notifications and a
// window asks for attention through its urgency hint. An operation without a Linux body
// answers as a platform without the feature: an empty answer or PROVIDER_UNSUPPORTED.

#include <memory>

#include "tervane/core/environment.hpp"
#include "tervane/platform/bare_platform.hpp"
#include "tervane/platform/external_opener.hpp"

namespace tervane::platform {

class LinuxPlatform final : public BarePlatform {
public:
    // Items and links leave through the opener; GTK_THEME is read from the environment.
    explicit LinuxPlatform(std::shared_ptr<ExternalOpener> opener,
                           const core::Environment& environment = core::process_environment());

    std::string platform_name() override;
    PlatformCapabilities capabilities() override;
    core::Result<void> open_item(const Path& path) override;
    core::Result<void> open_url(std::string_view url) override;
    // Blocks for at most the portal's time limit. Reads GTK's settings, so it runs on the GTK
    // thread (the command runs on the event loop).
    SystemAppearance get_system_appearance() override;
    // Sets the dark preference of the window's screen, which GTK applies to every native part
    // of the program; on the GTK thread. Never fails here.
    core::Result<void> sync_window_theme(WindowHandle window, bool dark) override;
    // The urgency hint, unless the window is the active one; the shell takes the hint away when
    // the window becomes active. On the GTK thread.
    bool flash_window(WindowHandle window) override;
    // Through org.freedesktop.Notifications on the session bus; false when no server answers.
    bool show_notification(std::string_view title, std::string_view body) override;

private:
    std::shared_ptr<ExternalOpener> opener_;
    const core::Environment& environment_;
};

}  // namespace tervane::platform
