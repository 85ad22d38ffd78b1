#include "tervane/platform/platform_commands.hpp"

#include "tervane/core/unicode_text.hpp"

namespace tervane::platform {

PlatformCapabilities get_platform_capabilities(PlatformBridge& platform) { return platform.capabilities(); }

SystemAppearance get_system_appearance(PlatformBridge& platform) { return platform.get_system_appearance(); }

bool send_operation_notification(PlatformBridge& platform, const std::string& title, const std::string& body) {
    if (core::trim_blanks(title).empty()) return false;
    return platform.show_notification(title, body);
}

}  // namespace tervane::platform
