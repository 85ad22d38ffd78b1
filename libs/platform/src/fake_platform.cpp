/*
 * Records window, launch and network requests in call order and answers them with values preset on
 * the object, without touching a desktop. A request is recorded before its answer is chosen, so a
 * launch that is set to fail still leaves its entry. Secrets go to an in-memory map instead, and
 * while keyring_failure is set the secret methods neither read nor change it.
 */
#include "tervane/platform/fake_platform.hpp"

namespace tervane::platform {

core::Result<void> FakePlatform::sync_window_theme(WindowHandle window, bool dark) {
    theme_syncs.emplace_back(window, dark);
    return {};
}

bool FakePlatform::flash_window(WindowHandle window) {
    flashes.push_back(window);
    // The answer is one preset value for every window, whatever was flashed before.
    return window_was_active;
}

bool FakePlatform::set_taskbar_overlay(WindowHandle window, std::string_view state) {
    // The text is copied, since the view may not outlive the call.
    overlays.emplace_back(window, std::string(state));
    return overlay_set;
}

bool FakePlatform::show_notification(std::string_view title, std::string_view body) {
    notifications.push_back({std::string(title), std::string(body)});
    return notifications_shown;
}

// One preset failure covers apps, the chooser, programs and the file manager alike; terminal and
// network requests have results of their own.
core::Result<void> FakePlatform::scripted_launch() {
    if (scripted_launch_failure) return core::fail(*scripted_launch_failure);
    return {};
}

core::Result<void> FakePlatform::open_with_app(const Path& path, std::string_view app_id) {
    open_with_calls.emplace_back(path, std::string(app_id));
    return scripted_launch();
}

// Lands in open_with_calls too, where the id "openas" tells it from a request for a real app.
core::Result<void> FakePlatform::open_with_chooser(const Path& path) { return open_with_app(path, "openas"); }

core::Result<void> FakePlatform::open_with_program(const Path& program, const Path& file) {
    program_launches.emplace_back(program, file);
    return scripted_launch();
}

core::Result<TerminalLaunch> FakePlatform::open_in_terminal(const Path& path,
                                                            const std::optional<std::string>& terminal_id) {
    // A missing terminal_id is recorded as missing, so it stays distinct from an empty one.
    terminal_requests.emplace_back(path, terminal_id);
    return scripted_terminal_launch;
}

core::Result<void> FakePlatform::open_system_file_manager(const std::optional<Path>& path) {
    file_manager_requests.push_back(path);
    return scripted_launch();
}

core::Result<NetworkConnection> FakePlatform::connect_network(const NetworkConnectionRequest& request) {
    connection_requests.push_back(request);
    return scripted_connection;
}

core::Result<void> FakePlatform::disconnect_network(std::string_view connection_id) {
    disconnect_requests.emplace_back(connection_id);
    return scripted_disconnect;
}

NetworkDiscoveryResult FakePlatform::discover_network(const std::optional<std::string>& server) {
    discovery_requests.push_back(server);
    return scripted_discovery;
}

core::Result<void> FakePlatform::secret_store(std::string_view key, std::string_view secret) {
    if (keyring_failure) return core::fail(*keyring_failure);
    // Storing under a key that exists replaces its secret; a plain insert would keep the old one.
    keyring.insert_or_assign(std::string(key), std::string(secret));
    return {};
}

core::Result<std::optional<std::string>> FakePlatform::secret_lookup(std::string_view key) {
    if (keyring_failure) return core::fail(*keyring_failure);
    const auto found = keyring.find(key);
    // An unknown key is a success that holds no value, which callers can tell from a keyring that
    // failed.
    if (found == keyring.end()) return std::optional<std::string>{};
    return std::optional<std::string>(found->second);
}

core::Result<void> FakePlatform::secret_delete(std::string_view key) {
    if (keyring_failure) return core::fail(*keyring_failure);
    // Deleting a key that is not there succeeds as well, so a repeated delete gives the same
    // result.
    if (const auto found = keyring.find(key); found != keyring.end()) keyring.erase(found);
    return {};
}

}  // namespace tervane::platform
