#include "tervane/platform/capabilities.hpp"

#include "tervane/core/json_record_codec.hpp"

namespace tervane::platform {

PlatformCapabilities linux_capabilities() {
    PlatformCapabilities out;
    out.platform = "linux";
    out.family = "unix";
    // Appearance comes from the settings portal, with the contrast and accent keys.
    out.supports_portal = true;
    out.supports_high_contrast = true;
    out.supports_accent_color = true;
    out.supports_os_notifications = true;
    // The desktop's service menus stand for the shell's context menu.
    out.supports_shell_menu = true;
    out.supports_desktop_launcher = true;
    out.supports_shell_extension = true;
    out.supports_default_file_manager = true;
    // The Disks utility and the file manager stand for Windows' drive tools; GVfs reaches
    // phones and cameras.
    out.supports_drive_tools = true;
    out.supports_portable_devices = true;
    // Servers are reached by address through GVfs; drive letters do not exist here.
    out.supports_connect_to_server = true;
    // No 260-character path limit to work around.
    out.supports_long_paths = true;
    // A GTK window sets its urgency hint; packages are verified but never installed here.
    out.supports_flash_window = true;
    out.default_file_manager_label = "Open folders with Tervane when the desktop asks";
    return out;
}

}  // namespace tervane::platform

// The codecs of the records declared in capabilities.hpp, compiled here once.
namespace tervane::core::json {
template struct Codec<platform::PlatformCapabilities>;
}  // namespace tervane::core::json
