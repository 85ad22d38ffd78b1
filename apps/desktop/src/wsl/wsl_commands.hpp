#pragma once
// The WSL commands. The platform says which distributions there are and whether a terminal can
// open in one; the actions that only wsl.exe can carry out check the name first, so a bad name
// is told apart from a platform without WSL.

#include <optional>
#include <string>

#include "tervane/core/error.hpp"
#include "tervane/platform/platform_bridge.hpp"

namespace tervane::desktop {

platform::WslStatus get_wsl_distros(platform::PlatformBridge& platform);
// None for a blank name.
std::optional<std::string> get_wsl_path(platform::PlatformBridge& platform, const std::string& distro);
std::optional<platform::WslPathInfo> resolve_wsl_path(platform::PlatformBridge& platform, const std::string& path);
core::Result<void> open_wsl_terminal(platform::PlatformBridge& platform, const std::string& distro,
                                     const std::string& linux_path);

core::Result<void> set_wsl_default_distro(const std::string& distro);
core::Result<void> terminate_wsl_distro(const std::string& distro);
core::Result<void> launch_wsl_distro(const std::string& distro);

}  // namespace tervane::desktop
