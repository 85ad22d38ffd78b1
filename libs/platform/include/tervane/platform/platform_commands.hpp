#pragma once
// The command bodies that are plain functions of the platform, so each command row only names
// its function and its argument keys.

#include <string>

#include "tervane/platform/platform_bridge.hpp"

namespace tervane::platform {

// No arguments; never fails.
PlatformCapabilities get_platform_capabilities(PlatformBridge& platform);
// No arguments; never fails.
SystemAppearance get_system_appearance(PlatformBridge& platform);
// Arguments "title", "body". False without asking the platform when the title is blank.
bool send_operation_notification(PlatformBridge& platform, const std::string& title, const std::string& body);

}  // namespace tervane::platform
