/*
 * Gathers the application information record from the fixed identity values, the settings and the
 * running executable. get_app_info takes the live state and passes it to collect_app_info, which
 * builds the record from its sources alone and so can be called with made-up ones. The repository
 * links are derived from the configured repository and the code host's base address.
 */
#include "settings/app_info.hpp"

#include "settings/app_identity.hpp"
#include "settings/settings_app_info.hpp"
#include "tervane/core/executable_path.hpp"
#include "tervane/core/json_record_codec.hpp"

namespace tervane::desktop {

namespace {

// The separators at both ends make this match a whole folder name, so "\mywindowsapps\" does not
// count.
constexpr std::string_view kStorePackageFolder = "\\windowsapps\\";

}  // namespace

// Folds slashes and ASCII case before searching: "C:/Program Files/WindowsApps/X/app.exe" becomes
// "c:\program files\windowsapps\x\app.exe" and matches. Other bytes, including non-ASCII letters,
// stay as they are.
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

AppInfo collect_app_info(const AppInfoSources& sources) {
    const auto& dirs = sources.directories;
    RepositoryLinks links = repository_links(sources.settings.updates.repository, kCodeHostBaseUrl);
    return AppInfo{
        .name = std::string(kProductName),
        .version = std::string(program_version()),
        .bundle_id = std::string(kBundleId),
        .os = std::string(kOperatingSystem),
        .arch = std::string(kArchitecture),
        .portable = dirs.portable,
        .schema_version = sources.settings.schema_version,
        .paths = {dirs.config.string(), dirs.data.string(), dirs.cache.string(), dirs.logs.string(), dirs.portable},
        .settings_recovery = sources.settings_report,
        .update_checks_enabled = sources.settings.updates.update_checks_enabled,
        .developer = std::string(kDeveloper),
        .portfolio_url = std::string(kPortfolioUrl),
        .website_url = std::string(kWebsiteUrl),
        .global_shortcut = std::string(kGlobalShortcut),
        .license = std::string(kLicense),
        .github_repo = std::move(links.github_repo),
        .repository_url = std::move(links.repository_url),
        .releases_url = std::move(links.releases_url),
        .issues_url = std::move(links.issues_url),
        .packaged = sources.executable_path && is_store_package_path(*sources.executable_path),
        .build_sha = std::nullopt,
        .first_run = sources.first_run,
    };
}

AppInfo get_app_info(const core::AppDirectories& directories, const SettingsStore& store,
                     const SettingsReportSlot& settings_report) {
    // One snapshot supplies all the settings values, so the schema version, repository and update
    // switch belong to the same state even if the settings change meanwhile.
    const Settings snapshot = store.snapshot();
    const auto report = settings_report.snapshot();
    const auto executable = core::current_executable_path();
    // Kept in a named local because the sources take only a view of it, which must stay valid
    // until the record is built. The view is passed only when the path is known, so a failed
    // lookup is not mistaken for an empty path.
    const std::string executable_text = executable ? executable->string() : std::string();
    return collect_app_info({directories, snapshot, report, store.first_run(),
                             executable ? std::optional<std::string_view>(executable_text) : std::nullopt});
}

}  // namespace tervane::desktop

// The codecs of the records declared in app_info.hpp, compiled here once.
namespace tervane::core::json {
template struct Codec<desktop::AppPaths>;
template struct Codec<desktop::AppInfo>;
}  // namespace tervane::core::json
