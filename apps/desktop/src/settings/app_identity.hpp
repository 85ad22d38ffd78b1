#pragma once
// Who the program is: the identity values of its maker and build, in one place for every
// report of them (the application information, the start-up log line, diagnostics).

#include <string_view>

namespace tervane::desktop {

inline constexpr std::string_view kProductName = "Tervane";
inline constexpr std::string_view kBundleId = "app.tervane.desktop";
inline constexpr std::string_view kOperatingSystem = "linux";
inline constexpr std::string_view kArchitecture = "x86_64";
inline constexpr std::string_view kDeveloper = "The Tervane developers";
// No maker page or product site is published; the interface falls back when these are empty.
inline constexpr std::string_view kPortfolioUrl = "";
inline constexpr std::string_view kWebsiteUrl = "";
inline constexpr std::string_view kLicense = "MIT";
inline constexpr std::string_view kCodeHostBaseUrl = "https://github.com";
// The key the shortcut daemon grabs, named as Linux desktops name it.
inline constexpr std::string_view kGlobalShortcut = "Super+Shift+E";

// The program's version as semantic-version text, from the build.
std::string_view program_version();

}  // namespace tervane::desktop
