/*
 * Finds the home folder and the standard folders under it from environment variables, resolves the
 * "home" alias in configured paths, and lists the files of a folder. The lookups read variables
 * through nonempty_env_var, so an unusable value counts as unset. An unresolved home is an empty
 * optional or an empty string, and the functions that pick a first path skip such entries.
 */
#include <array>
#include <system_error>

#include "tervane/core/io_error.hpp"
#include "tervane/core/path_rules.hpp"
#include "tervane/core/unicode_text.hpp"

namespace tervane::core {
namespace {

namespace fs = std::filesystem;

constexpr std::array<std::string_view, 15> kExpandableVariables = {
    "HOME",        "USERPROFILE", "HOMEDRIVE", "HOMEPATH",        "APPDATA",       "LOCALAPPDATA",   "TEMP",
    "TMP",         "USER",        "USERNAME",  "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR",
    "SystemDrive",
};

constexpr std::string_view kHomeAlias = "home";

struct Place {
    std::string_view id;
    std::string_view label;
};
constexpr std::array<Place, 6> kPlacesUnderHome = {{
    {"desktop", "Desktop"},
    {"documents", "Documents"},
    {"downloads", "Downloads"},
    {"pictures", "Pictures"},
    {"music", "Music"},
    {"videos", "Videos"},
}};

}  // namespace

// Names match without regard to ASCII case, for either path dialect.
bool is_expandable_env_var(std::string_view name) {
    for (std::string_view known : kExpandableVariables)
        if (equals_ascii_ignore_case(known, name)) return true;
    return false;
}

// Unset, empty and non-UTF-8 values all give nullopt, so callers can use the result as path text
// without checking it again.
std::optional<std::string> nonempty_env_var(std::string_view name, const Environment& environment) {
    auto value = environment.get(name);
    if (!value || value->empty() || !is_valid_utf8(*value)) return std::nullopt;
    return value;
}

std::optional<std::string> home_folder(const Environment& environment, PathDialect dialect) {
    if (dialect == PathDialect::posix) return nonempty_env_var("HOME", environment);
    if (auto profile = nonempty_env_var("USERPROFILE", environment)) return profile;
    auto drive = nonempty_env_var("HOMEDRIVE", environment);
    auto path = nonempty_env_var("HOMEPATH", environment);
    // HOMEPATH brings its own leading separator: "C:" and "\Users\me" join to "C:\Users\me". One
    // without the other is no usable folder.
    if (drive && path) return *drive + *path;
    return std::nullopt;
}

std::vector<StandardLocation> standard_locations(const Environment& environment, PathDialect dialect) {
    const char separator = path_separator(dialect);
    const std::optional<std::string> home = home_folder(environment, dialect);
    std::vector<StandardLocation> places;
    places.push_back({"home", "Home", home.value_or("")});
    // Trailing separators go so that the join below adds exactly one: "/home/me/" gives
    // "/home/me/Desktop". A home of "/" shrinks to an empty base, which is why the loop tests home
    // and not base.
    std::string base = home.value_or("");
    while (!base.empty() && base.back() == separator) base.pop_back();
    for (const Place& place : kPlacesUnderHome) {
        std::string label(place.label);
        std::string path = home ? base + separator : std::string();
        path += label;
        places.push_back({std::string(place.id), label, path});
    }
    return places;
}

// The alias has to be the whole text, in any ASCII case; "home/x" passes through unchanged.
std::string resolve_home_alias(std::string_view text, const Environment& environment, PathDialect dialect) {
    if (equals_ascii_ignore_case(text, kHomeAlias)) return home_folder(environment, dialect).value_or("");
    return std::string(text);
}

// Takes the first entry that resolves to non-empty text, without looking at the disk.
std::optional<std::string> first_resolved_path(std::span<const std::string> entries, const Environment& environment,
                                               PathDialect dialect) {
    for (const std::string& entry : entries)
        if (std::string resolved = resolve_home_alias(entry, environment, dialect); !resolved.empty()) return resolved;
    return std::nullopt;
}

std::optional<std::string> first_existing_resolved_path(std::span<const std::string> entries,
                                                        const Environment& environment, PathDialect dialect) {
    for (const std::string& entry : entries) {
        std::string resolved = resolve_home_alias(entry, environment, dialect);
        const auto folder = to_system_path(resolved);
        std::error_code error;
        // The error code overload makes a missing or unreadable folder count as no match instead
        // of throwing, so the search goes on to the next entry.
        if (!resolved.empty() && folder && fs::is_directory(*folder, error)) return resolved;
    }
    return std::nullopt;
}

// Does not descend into subfolders, and the order of the result is whatever the file system gives.
// Failing to open the folder is an error, unlike a failure later on.
Result<std::vector<fs::path>> list_dir_filtered(const fs::path& folder) {
    std::error_code error;
    fs::directory_iterator it(folder, error);
    if (error) return fail(error_from_io(io_error_from_std(error), folder.string()));
    std::vector<fs::path> files;
    while (it != fs::directory_iterator()) {
        std::error_code entry_error;
        // The check follows symbolic links, so a link to a regular file is listed. An entry whose
        // type cannot be read is left out; its own error code keeps that from ending the loop.
        if (it->is_regular_file(entry_error)) files.push_back(it->path());
        // A listing that fails part-way keeps what it read.
        if (it.increment(error); error) break;
    }
    return files;
}

}  // namespace tervane::core
