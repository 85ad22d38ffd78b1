#pragma once
// What the platform offers, read once by the page and by a few commands to show or hide
// features.

#include <string>

#include "tervane/core/json_codec.hpp"

namespace tervane::platform {

struct PlatformCapabilities {
    std::string platform;
    std::string family;
    bool supports_shell_menu = false;
    bool supports_shell_extension = false;
    bool supports_default_file_manager = false;
    bool supports_wsl = false;
    bool supports_share = false;
    bool supports_mounts = false;
    bool supports_udisks = false;
    bool supports_desktop_launcher = false;
    bool supports_keyring = false;
    bool supports_portal = false;
    bool supports_os_notifications = false;
    bool supports_taskbar_overlay = false;
    bool supports_jump_list = false;
    bool supports_high_contrast = false;
    bool supports_accent_color = false;
    bool supports_long_paths = false;
    std::string default_file_manager_label;
    bool supports_drive_tools = false;
    bool supports_mount_images = false;
    bool supports_map_network_drive = false;
    bool supports_connect_to_server = false;
    bool supports_network_discovery = false;
    bool supports_cloud_provider_actions = false;
    bool supports_portable_devices = false;
    // The window can ask for attention (Linux: its urgency hint), which the flash on a finished
    // job uses where there is no taskbar button to flash.
    bool supports_flash_window = false;
    // A downloaded update package can be handed to the system to install; without it a
    // download ends with the verified package for the user to install.
    bool supports_update_install = false;

    bool operator==(const PlatformCapabilities&) const = default;
};

// This platform's answer. A flag is on only where the Linux body of its operations exists, so
// the page never offers what would only answer "not supported".
PlatformCapabilities linux_capabilities();

}  // namespace tervane::platform

namespace tervane::core::json {

template <>
struct Fields<platform::PlatformCapabilities> {
    using T = platform::PlatformCapabilities;
    static constexpr std::string_view name = "PlatformCapabilities";
    static constexpr auto list = std::tuple{
        field("platform", &T::platform),
        field("family", &T::family),
        field("supportsShellMenu", &T::supports_shell_menu),
        field("supportsShellExtension", &T::supports_shell_extension),
        field("supportsDefaultFileManager", &T::supports_default_file_manager),
        field("supportsWsl", &T::supports_wsl),
        field("supportsShare", &T::supports_share),
        field("supportsMounts", &T::supports_mounts),
        field("supportsUdisks", &T::supports_udisks),
        field("supportsDesktopLauncher", &T::supports_desktop_launcher),
        field("supportsKeyring", &T::supports_keyring),
        field("supportsPortal", &T::supports_portal),
        field("supportsOsNotifications", &T::supports_os_notifications),
        field("supportsTaskbarOverlay", &T::supports_taskbar_overlay),
        field("supportsJumpList", &T::supports_jump_list),
        field("supportsHighContrast", &T::supports_high_contrast),
        field("supportsAccentColor", &T::supports_accent_color),
        field("supportsLongPaths", &T::supports_long_paths),
        field("defaultFileManagerLabel", &T::default_file_manager_label),
        field("supportsDriveTools", &T::supports_drive_tools),
        field("supportsMountImages", &T::supports_mount_images),
        field("supportsMapNetworkDrive", &T::supports_map_network_drive),
        field("supportsConnectToServer", &T::supports_connect_to_server),
        field("supportsNetworkDiscovery", &T::supports_network_discovery),
        field("supportsCloudProviderActions", &T::supports_cloud_provider_actions),
        field("supportsPortableDevices", &T::supports_portable_devices),
        field("supportsFlashWindow", &T::supports_flash_window),
        field("supportsUpdateInstall", &T::supports_update_install),
    };
};

extern template struct Codec<platform::PlatformCapabilities>;

}  // namespace tervane::core::json
