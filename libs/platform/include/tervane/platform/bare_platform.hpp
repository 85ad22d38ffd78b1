#pragma once
// The answers of a platform without the desktop features: every operation that needs a body of
// its own answers empty, none, or PROVIDER_UNSUPPORTED with a sentence naming the feature. The
// Linux body and the fake build on it, so both answer alike where neither has a feature.

#include "tervane/platform/platform_bridge.hpp"

namespace tervane::platform {

class BarePlatform : public PlatformBridge {
public:
    core::Result<ShellIcon> extract_icon(const Path& path, std::uint32_t size) override;
    core::Result<ShellIcon> shell_thumbnail(const Path& path, std::uint32_t size) override;
    std::vector<IconOverlay> icon_overlays(const Path& path) override;
    std::vector<OpenWithApp> open_with_apps(const Path& path) override;
    core::Result<void> open_with_app(const Path& path, std::string_view app_id) override;
    core::Result<void> open_with_chooser(const Path& path) override;
    core::Result<void> open_with_program(const Path& program, const Path& file) override;
    std::vector<BootstrapRoot> bootstrap_drives() override;
    core::Result<std::vector<ShellVerb>> list_context_menu(const Paths& paths, const std::optional<Path>& background,
                                                           WindowHandle owner) override;
    core::Result<void> invoke_context_menu(const Paths& paths, const std::optional<Path>& background,
                                           std::uint32_t command_id, WindowHandle owner) override;
    std::vector<std::string> context_menu_handlers(const Paths& paths, const std::optional<Path>& background) override;
    core::Result<void> open_native_properties(const Path& path, const std::optional<std::string>& page,
                                              WindowHandle owner) override;
    core::Result<void> open_windows_shell_verb(const Path& path, std::string_view verb, WindowHandle owner) override;
    core::Result<void> open_default_apps_settings(WindowHandle owner) override;
    core::Result<void> open_shortcut_location(const Path& shortcut) override;
    std::vector<TerminalInfo> list_terminals() override;
    core::Result<TerminalLaunch> open_in_terminal(const Path& path,
                                                  const std::optional<std::string>& terminal_id) override;
    core::Result<ShareResult> share_items(const Paths& paths, WindowHandle owner) override;
    // Linux desktops draw no state pictures on taskbar entries: false.
    bool set_taskbar_overlay(WindowHandle window, std::string_view state) override;
    // Answers that no distribution is registered and starts nothing.
    WslStatus get_wsl_distros() override;
    // Checks the name, then answers that WSL is not supported here.
    core::Result<void> open_wsl_terminal(std::string_view distribution, std::string_view linux_path) override;
    std::optional<Path> get_wsl_path(std::string_view distribution) override;
    // The path's parts by the portable rules, so a WSL path typed here is still recognised.
    std::optional<WslPathInfo> resolve_wsl_path(const Path& path) override;
    ShellExtensionStatus get_shell_extension_status(const Path& config_dir) override;
    core::Result<ShellExtensionStatus> install_shell_extension(const Path& executable, const Path& config_dir) override;
    core::Result<ShellExtensionStatus> uninstall_shell_extension(const Path& config_dir) override;
    DefaultFileManagerStatus get_default_file_manager_status(const Path& config_dir) override;
    core::Result<DefaultFileManagerStatus> set_default_file_manager(bool enabled, const Path& executable,
                                                                    const Path& config_dir) override;
    std::vector<DriveInfo> list_drives() override;
    core::Result<DriveInfo> get_drive_info(std::string_view drive_id) override;
    core::Result<void> mount_drive(std::string_view drive_id) override;
    core::Result<void> unmount_drive(std::string_view drive_id) override;
    core::Result<void> eject_drive(std::string_view drive_id) override;
    core::Result<std::vector<DriveTool>> get_drive_tools(std::string_view drive_id) override;
    core::Result<void> run_drive_tool(std::string_view drive_id, std::string_view tool_id) override;
    core::Result<void> mount_disk_image(const Path& image) override;
    NetworkDiscoveryResult discover_network(const std::optional<std::string>& server) override;
    core::Result<ResolvedNetworkFolder> resolve_network_folder(std::string_view input) override;
    core::Result<NetworkConnection> connect_network(const NetworkConnectionRequest& request) override;
    core::Result<void> disconnect_network(std::string_view connection_id) override;
    std::vector<CloudRoot> get_cloud_roots() override;
    CloudFileStatus get_cloud_file_status(const std::vector<CloudRoot>& roots, const Path& path) override;
    core::Result<void> open_system_file_manager(const std::optional<Path>& path) override;
    // None to list; a device path is checked, then refused as unsupported.
    core::Result<std::vector<PortableDevice>> list_portable_devices() override;
    core::Result<void> open_portable_device(std::string_view path) override;
};

}  // namespace tervane::platform
