#pragma once
// The one interface through which commands reach the desktop: shell, drives, WSL, network,
// cloud, appearance and notifications. Every operation is synchronous and may block; callers
// that answer the page run it on the blocking pool unless the operation says otherwise. The
// twelve operations a platform may lack carry their answer here; every other one is given by
// each body.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tervane/core/error.hpp"
#include "tervane/platform/capabilities.hpp"
#include "tervane/platform/cloud_roots.hpp"
#include "tervane/platform/network_records.hpp"
#include "tervane/platform/platform_records.hpp"
#include "tervane/platform/shell_verbs.hpp"
#include "tervane/platform/system_appearance.hpp"

namespace tervane::platform {

class PlatformBridge {
public:
    using Path = std::filesystem::path;
    using Paths = std::vector<std::filesystem::path>;

    virtual ~PlatformBridge() = default;

    virtual std::string platform_name() = 0;
    virtual PlatformCapabilities capabilities() = 0;
    virtual core::Result<ShellIcon> extract_icon(const Path& path, std::uint32_t size) = 0;
    virtual core::Result<ShellIcon> shell_thumbnail(const Path& path, std::uint32_t size) = 0;
    virtual std::vector<IconOverlay> icon_overlays(const Path& path) = 0;
    virtual core::Result<void> open_item(const Path& path) = 0;
    virtual core::Result<void> open_url(std::string_view url) = 0;
    virtual std::vector<OpenWithApp> open_with_apps(const Path& path) = 0;
    virtual core::Result<void> open_with_app(const Path& path, std::string_view app_id) = 0;
    virtual core::Result<void> open_with_chooser(const Path& path) = 0;
    virtual core::Result<void> open_with_program(const Path& program, const Path& file) = 0;
    virtual std::vector<BootstrapRoot> bootstrap_drives() = 0;
    virtual std::vector<MountInfo> list_mounts();
    virtual core::Result<MountInfo> mount_volume(std::string_view id);
    virtual core::Result<void> unmount_volume(std::string_view id);
    virtual core::Result<void> eject_volume(std::string_view id);
    virtual core::Result<std::vector<ShellVerb>> list_context_menu(const Paths& paths,
                                                                   const std::optional<Path>& background,
                                                                   WindowHandle owner) = 0;
    virtual core::Result<void> invoke_context_menu(const Paths& paths, const std::optional<Path>& background,
                                                   std::uint32_t command_id, WindowHandle owner) = 0;
    virtual std::vector<std::string> context_menu_handlers(const Paths& paths,
                                                           const std::optional<Path>& background) = 0;
    virtual core::Result<void> open_native_properties(const Path& path, const std::optional<std::string>& page,
                                                      WindowHandle owner) = 0;
    virtual core::Result<void> open_windows_shell_verb(const Path& path, std::string_view verb, WindowHandle owner) = 0;
    virtual core::Result<void> open_default_apps_settings(WindowHandle owner) = 0;
    virtual core::Result<void> open_shortcut_location(const Path& shortcut) = 0;
    virtual std::vector<TerminalInfo> list_terminals() = 0;
    virtual core::Result<TerminalLaunch> open_in_terminal(const Path& path,
                                                          const std::optional<std::string>& terminal_id) = 0;
    virtual core::Result<ShareResult> share_items(const Paths& paths, WindowHandle owner) = 0;
    // Never fails: what cannot be read falls back (light, normal contrast, no accent).
    virtual SystemAppearance get_system_appearance() = 0;
    // Makes the window's native parts follow the page's theme.
    virtual core::Result<void> sync_window_theme(WindowHandle window, bool dark) = 0;
    // Asks for the user's attention; true when the window was already the active one.
    virtual bool flash_window(WindowHandle window) = 0;
    // A small state picture on the window's taskbar entry; true when it was set.
    virtual bool set_taskbar_overlay(WindowHandle window, std::string_view state) = 0;
    virtual WslStatus get_wsl_distros() = 0;
    virtual core::Result<void> open_wsl_terminal(std::string_view distribution, std::string_view linux_path) = 0;
    virtual std::optional<Path> get_wsl_path(std::string_view distribution) = 0;
    virtual std::optional<WslPathInfo> resolve_wsl_path(const Path& path) = 0;
    virtual ShellExtensionStatus get_shell_extension_status(const Path& config_dir) = 0;
    virtual core::Result<ShellExtensionStatus> install_shell_extension(const Path& executable,
                                                                       const Path& config_dir) = 0;
    virtual core::Result<ShellExtensionStatus> uninstall_shell_extension(const Path& config_dir) = 0;
    virtual DefaultFileManagerStatus get_default_file_manager_status(const Path& config_dir) = 0;
    virtual core::Result<DefaultFileManagerStatus> set_default_file_manager(bool enabled, const Path& executable,
                                                                            const Path& config_dir) = 0;
    virtual std::vector<RecentDocument> list_recent_documents();
    virtual DesktopEntryStatus get_desktop_entry_status();
    virtual core::Result<DesktopEntryStatus> install_desktop_entry(const Path& executable);
    virtual core::Result<DesktopEntryStatus> uninstall_desktop_entry();
    virtual core::Result<void> secret_store(std::string_view key, std::string_view secret);
    virtual core::Result<std::optional<std::string>> secret_lookup(std::string_view key);
    virtual core::Result<void> secret_delete(std::string_view key);
    // True when the notification was shown.
    virtual bool show_notification(std::string_view title, std::string_view body) = 0;
    virtual core::Result<void> open_system_uri(std::string_view uri);
    virtual std::vector<DriveInfo> list_drives() = 0;
    virtual core::Result<DriveInfo> get_drive_info(std::string_view drive_id) = 0;
    virtual core::Result<void> mount_drive(std::string_view drive_id) = 0;
    virtual core::Result<void> unmount_drive(std::string_view drive_id) = 0;
    virtual core::Result<void> eject_drive(std::string_view drive_id) = 0;
    virtual core::Result<std::vector<DriveTool>> get_drive_tools(std::string_view drive_id) = 0;
    virtual core::Result<void> run_drive_tool(std::string_view drive_id, std::string_view tool_id) = 0;
    virtual core::Result<void> mount_disk_image(const Path& image) = 0;
    // The neighbourhood's servers (no server) or one server's shares. Never an error: what went
    // wrong is the answer's message; the body keeps to the discovery time limit itself.
    virtual NetworkDiscoveryResult discover_network(const std::optional<std::string>& server) = 0;
    virtual core::Result<ResolvedNetworkFolder> resolve_network_folder(std::string_view input) = 0;
    virtual core::Result<NetworkConnection> connect_network(const NetworkConnectionRequest& request) = 0;
    virtual core::Result<void> disconnect_network(std::string_view connection_id) = 0;
    virtual std::vector<CloudRoot> get_cloud_roots() = 0;
    virtual CloudFileStatus get_cloud_file_status(const std::vector<CloudRoot>& roots, const Path& path) = 0;
    virtual core::Result<void> open_system_file_manager(const std::optional<Path>& path) = 0;
    // Devices the desktop reaches by protocol (phones, cameras), handed to the system file
    // manager rather than browsed here.
    virtual core::Result<std::vector<PortableDevice>> list_portable_devices() = 0;
    virtual core::Result<void> open_portable_device(std::string_view path) = 0;
};

}  // namespace tervane::platform
