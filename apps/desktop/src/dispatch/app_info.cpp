/*
 * Gathers the program's identity, folders and packaging state into one record. The collecting step
 * takes the executable path as an argument, so its result does not depend on a lookup of its own.
 */
#include "dispatch/app_info.hpp"

#include "dispatch/app_identity.hpp"
#include "dispatch/app_state.hpp"
#include "tervane/core/executable_path.hpp"

namespace tervane::desktop {

namespace {

constexpr std::string_view kStorePackageFolder = "\\windowsapps\\";

}  // namespace

// Folds slashes and ASCII capitals before searching, so "C:/WindowsApps/X/a.exe" matches. The
// separators around the folder name keep "C:\MyWindowsApps\a.exe" from matching.
bool is_store_package_path(std::string_view executable_path) {
    std::string folded(executable_path);
    for (char& c : folded) {
        if (c == '/')
            c = '\\';
        else if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return folded.find(kStorePackageFolder) != std::string::npos;
}

// Without an executable path, packaged is false.
AppInfo collect_app_info(const core::AppDirectories& directories, std::optional<std::string_view> executable_path) {
    return AppInfo{
        .name = std::string(kProductName),
        .version = std::string(program_version()),
        .bundle_id = std::string(kBundleId),
        .os = std::string(kOperatingSystem),
        .arch = std::string(kArchitecture),
        .portable = directories.portable,
        .paths = {directories.config.string(), directories.data.string(), directories.cache.string(),
                  directories.logs.string(), directories.portable},
        .developer = std::string(kDeveloper),
        .portfolio_url = std::string(kPortfolioUrl),
        .website_url = std::string(kWebsiteUrl),
        .global_shortcut = std::string(kGlobalShortcut),
        .license = std::string(kLicense),
        .packaged = executable_path && is_store_package_path(*executable_path),
        .build_sha = std::nullopt,
    };
}

AppInfo get_app_info(CommandContext& context) {
    const auto executable = core::current_executable_path();
    // Owns the characters that the view below points to, so it must outlive the call.
    const std::string executable_text = executable ? executable->string() : std::string();
    return collect_app_info(context.state.dirs,
                            executable ? std::optional<std::string_view>(executable_text) : std::nullopt);
}

}  // namespace tervane::desktop
