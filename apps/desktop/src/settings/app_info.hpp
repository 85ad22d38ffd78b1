#pragma once
// `get_app_info`: what the interface is told about the running program.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "settings/settings_file.hpp"
#include "settings/settings_record.hpp"
#include "settings/settings_store.hpp"
#include "tervane/core/app_directories.hpp"
#include "tervane/core/json_codec.hpp"

namespace tervane::desktop {

// The application directories as text.
struct AppPaths {
    std::string config_dir;
    std::string data_dir;
    std::string cache_dir;
    std::string log_dir;
    bool portable = false;

    bool operator==(const AppPaths&) const = default;
};

// Members in the order the interface receives them; every member is always written, absent
// ones as null.
struct AppInfo {
    std::string name;
    std::string version;
    std::string bundle_id;
    std::string os;
    std::string arch;
    bool portable = false;
    std::uint32_t schema_version = 0;
    AppPaths paths;
    std::optional<SettingsLoadReport> settings_recovery;
    bool update_checks_enabled = false;
    std::string developer;
    std::string portfolio_url;
    std::string website_url;
    std::string global_shortcut;
    std::string license;
    std::string github_repo;
    std::optional<std::string> repository_url;
    std::optional<std::string> releases_url;
    std::optional<std::string> issues_url;
    bool packaged = false;
    std::optional<std::string> build_sha;  // never known: always null
    bool first_run = false;

    bool operator==(const AppInfo&) const = default;
};

// What the information is made of besides the program's identity.
struct AppInfoSources {
    const core::AppDirectories& directories;
    const Settings& settings;  // a snapshot
    const std::optional<SettingsLoadReport>& settings_report;
    bool first_run = false;
    std::optional<std::string_view> executable_path;
};

// Whether an executable path lies in a Store package folder: "\windowsapps\" in the path
// with "/" read as "\" and ASCII letters in lower case.
bool is_store_package_path(std::string_view executable_path);

AppInfo collect_app_info(const AppInfoSources& sources);

// The command: synchronous, no arguments, never fails.
AppInfo get_app_info(const core::AppDirectories& directories, const SettingsStore& store,
                     const SettingsReportSlot& settings_report);

}  // namespace tervane::desktop

namespace tervane::core::json {

template <>
struct Fields<desktop::AppPaths> {
    using T = desktop::AppPaths;
    static constexpr std::string_view name = "AppPaths";
    static constexpr auto list = std::tuple{
        field("configDir", &T::config_dir), field("dataDir", &T::data_dir),  field("cacheDir", &T::cache_dir),
        field("logDir", &T::log_dir),       field("portable", &T::portable),
    };
};
extern template struct Codec<desktop::AppPaths>;

template <>
struct Fields<desktop::AppInfo> {
    using T = desktop::AppInfo;
    static constexpr std::string_view name = "AppInfo";
    static constexpr auto list = std::tuple{
        field("name", &T::name),
        field("version", &T::version),
        field("bundleId", &T::bundle_id),
        field("os", &T::os),
        field("arch", &T::arch),
        field("portable", &T::portable),
        field("schemaVersion", &T::schema_version),
        field("paths", &T::paths),
        field("settingsRecovery", &T::settings_recovery),
        field("updateChecksEnabled", &T::update_checks_enabled),
        field("developer", &T::developer),
        field("portfolioUrl", &T::portfolio_url),
        field("websiteUrl", &T::website_url),
        field("globalShortcut", &T::global_shortcut),
        field("license", &T::license),
        field("githubRepo", &T::github_repo),
        field("repositoryUrl", &T::repository_url),
        field("releasesUrl", &T::releases_url),
        field("issuesUrl", &T::issues_url),
        field("packaged", &T::packaged),
        field("buildSha", &T::build_sha),
        field("firstRun", &T::first_run),
    };
};
extern template struct Codec<desktop::AppInfo>;

}  // namespace tervane::core::json
