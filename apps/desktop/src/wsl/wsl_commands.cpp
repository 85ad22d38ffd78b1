/*
 * Answers the WSL commands. Lookups and the terminal go to the platform bridge, while the three
 * actions on a distribution check its name and then fail, so none of those three succeeds here.
 */
#include "wsl/wsl_commands.hpp"

#include "tervane/core/text_rules.hpp"

namespace tervane::desktop {

platform::WslStatus get_wsl_distros(platform::PlatformBridge& platform) { return platform.get_wsl_distros(); }

std::optional<std::string> get_wsl_path(platform::PlatformBridge& platform, const std::string& distro) {
    // A blank name is answered here, without asking the platform.
    if (core::is_blank(distro)) return std::nullopt;
    auto root = platform.get_wsl_path(distro);
    if (!root) return std::nullopt;
    return root->string();
}

std::optional<platform::WslPathInfo> resolve_wsl_path(platform::PlatformBridge& platform, const std::string& path) {
    return platform.resolve_wsl_path(path);
}

core::Result<void> open_wsl_terminal(platform::PlatformBridge& platform, const std::string& distro,
                                     const std::string& linux_path) {
    return platform.open_wsl_terminal(distro, linux_path);
}

// This build has no wsl.exe to hand a checked name to.
core::Result<void> set_wsl_default_distro(const std::string& distro) {
    // A bad name returns the check's own error; only a name that passes reaches the answer below.
    if (auto checked = platform::check_wsl_distro_name(distro); !checked) return checked;
    return core::fail(core::ErrorCode::InvalidInput, "Windows Subsystem for Linux is not available.");
}

// Shares both answers with the default-distribution action, the bad name's and the unavailable
// one.
core::Result<void> terminate_wsl_distro(const std::string& distro) { return set_wsl_default_distro(distro); }

core::Result<void> launch_wsl_distro(const std::string& distro) {
    // A name that passes ends in Internal here, not in InvalidInput as in the two actions above.
    if (auto checked = platform::check_wsl_distro_name(distro); !checked) return checked;
    return core::fail(core::ErrorCode::Internal, "Could not launch a WSL terminal.");
}

}  // namespace tervane::desktop
