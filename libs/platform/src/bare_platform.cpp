#include "tervane/platform/bare_platform.hpp"

#include "tervane/platform/network_discovery.hpp"

namespace tervane::platform {
namespace {

constexpr std::string_view kNoShellIcons = "Shell icons are not supported on this platform.";
constexpr std::string_view kNoShellThumbnails = "Shell thumbnails are not supported on this platform.";
constexpr std::string_view kNoOpenWith = "Open With is not supported on this platform.";
constexpr std::string_view kNoNativeMenus = "Native context menus are not supported on this platform.";
constexpr std::string_view kNoPropertiesDialog = "The native properties dialog is not supported on this platform.";
constexpr std::string_view kNoShellVerbs = "Shell verbs are not supported on this platform.";
constexpr std::string_view kNoDefaultAppsSettings = "Default app settings are not supported on this platform.";
constexpr std::string_view kNoShortcutLocation = "Shortcut locations are not supported on this platform.";
constexpr std::string_view kNoTerminals = "Opening terminals is not supported on this platform.";
constexpr std::string_view kNoSharing = "Sharing is not supported on this platform.";
constexpr std::string_view kNoWsl = "WSL is not supported on this platform.";
constexpr std::string_view kNoShellExtension = "Folder verbs are not supported on this platform.";
constexpr std::string_view kNoDefaultFileManager = "The default file manager switch is not supported on this platform.";
constexpr std::string_view kNoDrives = "Drive management is not supported on this platform.";
constexpr std::string_view kNoDriveTools = "Drive tools are not supported on this platform.";
constexpr std::string_view kNoDiskImages = "Mounting disc images is not supported on this platform.";
constexpr std::string_view kNoNetwork = "Network locations are not supported on this platform.";
constexpr std::string_view kNoPortableDevices = "Portable devices are not supported on this platform.";
constexpr std::string_view kNoSystemFileManager = "Opening the system file manager is not supported on this platform.";

core::Unexpected<core::TervaneError> unsupported(std::string_view message) {
    return core::fail(core::ErrorCode::ProviderUnsupported, message);
}

}  // namespace

core::Result<ShellIcon> BarePlatform::extract_icon(const Path&, std::uint32_t) { return unsupported(kNoShellIcons); }

core::Result<ShellIcon> BarePlatform::shell_thumbnail(const Path&, std::uint32_t) {
    return unsupported(kNoShellThumbnails);
}

std::vector<IconOverlay> BarePlatform::icon_overlays(const Path&) { return {}; }

std::vector<OpenWithApp> BarePlatform::open_with_apps(const Path&) { return {}; }

core::Result<void> BarePlatform::open_with_app(const Path&, std::string_view) { return unsupported(kNoOpenWith); }

core::Result<void> BarePlatform::open_with_chooser(const Path&) { return unsupported(kNoOpenWith); }

core::Result<void> BarePlatform::open_with_program(const Path&, const Path&) { return unsupported(kNoOpenWith); }

std::vector<BootstrapRoot> BarePlatform::bootstrap_drives() { return {}; }

core::Result<std::vector<ShellVerb>> BarePlatform::list_context_menu(const Paths&, const std::optional<Path>&,
                                                                     WindowHandle) {
    return unsupported(kNoNativeMenus);
}

core::Result<void> BarePlatform::invoke_context_menu(const Paths&, const std::optional<Path>&, std::uint32_t,
                                                     WindowHandle) {
    return unsupported(kNoNativeMenus);
}

std::vector<std::string> BarePlatform::context_menu_handlers(const Paths&, const std::optional<Path>&) { return {}; }

core::Result<void> BarePlatform::open_native_properties(const Path&, const std::optional<std::string>&, WindowHandle) {
    return unsupported(kNoPropertiesDialog);
}

core::Result<void> BarePlatform::open_windows_shell_verb(const Path&, std::string_view, WindowHandle) {
    return unsupported(kNoShellVerbs);
}

core::Result<void> BarePlatform::open_default_apps_settings(WindowHandle) {
    return unsupported(kNoDefaultAppsSettings);
}

core::Result<void> BarePlatform::open_shortcut_location(const Path&) { return unsupported(kNoShortcutLocation); }

std::vector<TerminalInfo> BarePlatform::list_terminals() { return {}; }

core::Result<TerminalLaunch> BarePlatform::open_in_terminal(const Path&, const std::optional<std::string>&) {
    return unsupported(kNoTerminals);
}

core::Result<ShareResult> BarePlatform::share_items(const Paths&, WindowHandle) { return unsupported(kNoSharing); }

bool BarePlatform::set_taskbar_overlay(WindowHandle, std::string_view) { return false; }

WslStatus BarePlatform::get_wsl_distros() {
    return {.available = false, .distros = {}, .message = std::string(kWslNotInstalled), .source = "unavailable"};
}

core::Result<void> BarePlatform::open_wsl_terminal(std::string_view distribution, std::string_view) {
    if (auto checked = check_wsl_distro_name(distribution); !checked) return checked;
    return unsupported(kNoWsl);
}

std::optional<PlatformBridge::Path> BarePlatform::get_wsl_path(std::string_view) { return std::nullopt; }

std::optional<WslPathInfo> BarePlatform::resolve_wsl_path(const Path& path) { return parse_wsl_path(path.string()); }

ShellExtensionStatus BarePlatform::get_shell_extension_status(const Path&) { return {}; }

core::Result<ShellExtensionStatus> BarePlatform::install_shell_extension(const Path&, const Path&) {
    return unsupported(kNoShellExtension);
}

core::Result<ShellExtensionStatus> BarePlatform::uninstall_shell_extension(const Path&) {
    return unsupported(kNoShellExtension);
}

DefaultFileManagerStatus BarePlatform::get_default_file_manager_status(const Path&) { return {}; }

core::Result<DefaultFileManagerStatus> BarePlatform::set_default_file_manager(bool, const Path&, const Path&) {
    return unsupported(kNoDefaultFileManager);
}

std::vector<DriveInfo> BarePlatform::list_drives() { return {}; }

core::Result<DriveInfo> BarePlatform::get_drive_info(std::string_view) { return unsupported(kNoDrives); }

core::Result<void> BarePlatform::mount_drive(std::string_view) { return unsupported(kNoDrives); }

core::Result<void> BarePlatform::unmount_drive(std::string_view) { return unsupported(kNoDrives); }

core::Result<void> BarePlatform::eject_drive(std::string_view) { return unsupported(kNoDrives); }

core::Result<std::vector<DriveTool>> BarePlatform::get_drive_tools(std::string_view) {
    return unsupported(kNoDriveTools);
}

core::Result<void> BarePlatform::run_drive_tool(std::string_view, std::string_view) {
    return unsupported(kNoDriveTools);
}

core::Result<void> BarePlatform::mount_disk_image(const Path&) { return unsupported(kNoDiskImages); }

NetworkDiscoveryResult BarePlatform::discover_network(const std::optional<std::string>&) {
    return discovery_unsupported();
}

core::Result<ResolvedNetworkFolder> BarePlatform::resolve_network_folder(std::string_view) {
    return unsupported(kNoNetwork);
}

core::Result<NetworkConnection> BarePlatform::connect_network(const NetworkConnectionRequest&) {
    return unsupported(kNoNetwork);
}

core::Result<void> BarePlatform::disconnect_network(std::string_view) { return unsupported(kNoNetwork); }

std::vector<CloudRoot> BarePlatform::get_cloud_roots() { return {}; }

// No placeholder state in the file system: the containing root alone.
CloudFileStatus BarePlatform::get_cloud_file_status(const std::vector<CloudRoot>& roots, const Path& path) {
    return cloud_file_state(roots, path.string(), 0);
}

core::Result<std::vector<PortableDevice>> BarePlatform::list_portable_devices() {
    return std::vector<PortableDevice>();
}

core::Result<void> BarePlatform::open_portable_device(std::string_view path) {
    if (auto target = portable_target(path); !target) return core::fail(std::move(target).error());
    return unsupported(kNoPortableDevices);
}

core::Result<void> BarePlatform::open_system_file_manager(const std::optional<Path>&) {
    return unsupported(kNoSystemFileManager);
}

}  // namespace tervane::platform
