#pragma once
// The platform of tests: scripted answers, a record of what it was asked, and the answers of a
// platform without the desktop features everywhere else.

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "tervane/platform/bare_platform.hpp"
#include "tervane/platform/fake_external_opener.hpp"
#include "tervane/platform/fake_program_launcher.hpp"

namespace tervane::platform {

class FakePlatform final : public BarePlatform {
public:
    struct Notification {
        std::string title;
        std::string body;
        bool operator==(const Notification&) const = default;
    };

    PlatformCapabilities scripted_capabilities = linux_capabilities();
    SystemAppearance scripted_appearance;
    // What show_notification, flash_window and set_taskbar_overlay answer.
    bool notifications_shown = true;
    bool window_was_active = false;
    bool overlay_set = false;
    // Items and links, as the opener of tests records them (and its scripted failure).
    FakeExternalOpener opener;

    std::vector<Notification> notifications;
    std::vector<std::pair<WindowHandle, bool>> theme_syncs;
    std::vector<WindowHandle> flashes;
    std::vector<std::pair<WindowHandle, std::string>> overlays;

    // Open With, terminals and the file manager: each call as asked, answered as scripted.
    std::vector<OpenWithApp> scripted_open_with_apps;
    std::vector<TerminalInfo> scripted_terminals;
    core::Result<TerminalLaunch> scripted_terminal_launch = TerminalLaunch{};
    std::optional<core::TervaneError> scripted_launch_failure;
    std::vector<std::pair<Path, std::string>> open_with_calls;  // "openas" for the chooser
    std::vector<std::pair<Path, Path>> program_launches;        // program, file
    std::vector<std::pair<Path, std::optional<std::string>>> terminal_requests;
    std::vector<std::optional<Path>> file_manager_requests;
    // What list_drives answers.
    std::vector<DriveInfo> scripted_drives;
    // Network connections and discovery: each request as asked, answered as scripted.
    core::Result<NetworkConnection> scripted_connection = core::fail(core::ErrorCode::Internal, "not scripted");
    core::Result<void> scripted_disconnect;
    NetworkDiscoveryResult scripted_discovery;
    std::vector<NetworkConnectionRequest> connection_requests;
    std::vector<std::string> disconnect_requests;
    std::vector<std::optional<std::string>> discovery_requests;
    // The keyring: entries by key; a scripted failure answers every call.
    std::map<std::string, std::string, std::less<>> keyring;
    std::optional<core::TervaneError> keyring_failure;

    std::string platform_name() override { return scripted_capabilities.platform; }
    PlatformCapabilities capabilities() override { return scripted_capabilities; }
    core::Result<void> open_item(const Path& path) override { return opener.open_with_default_app(path); }
    core::Result<void> open_url(std::string_view url) override { return opener.open_url(url); }
    SystemAppearance get_system_appearance() override { return scripted_appearance; }
    core::Result<void> sync_window_theme(WindowHandle window, bool dark) override;
    bool flash_window(WindowHandle window) override;
    bool set_taskbar_overlay(WindowHandle window, std::string_view state) override;
    bool show_notification(std::string_view title, std::string_view body) override;
    std::vector<OpenWithApp> open_with_apps(const Path&) override { return scripted_open_with_apps; }
    core::Result<void> open_with_app(const Path& path, std::string_view app_id) override;
    core::Result<void> open_with_chooser(const Path& path) override;
    core::Result<void> open_with_program(const Path& program, const Path& file) override;
    std::vector<TerminalInfo> list_terminals() override { return scripted_terminals; }
    core::Result<TerminalLaunch> open_in_terminal(const Path& path,
                                                  const std::optional<std::string>& terminal_id) override;
    core::Result<void> open_system_file_manager(const std::optional<Path>& path) override;
    std::vector<DriveInfo> list_drives() override { return scripted_drives; }
    core::Result<NetworkConnection> connect_network(const NetworkConnectionRequest& request) override;
    core::Result<void> disconnect_network(std::string_view connection_id) override;
    NetworkDiscoveryResult discover_network(const std::optional<std::string>& server) override;
    core::Result<void> secret_store(std::string_view key, std::string_view secret) override;
    core::Result<std::optional<std::string>> secret_lookup(std::string_view key) override;
    core::Result<void> secret_delete(std::string_view key) override;

private:
    core::Result<void> scripted_launch();
};

}  // namespace tervane::platform
