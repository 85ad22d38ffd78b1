/*
 * Decides where the program keeps its config, data, cache and logs, and creates those folders. An
 * explicit home variable comes first, then portable mode beside the executable, then the XDG base
 * folders. Choosing only computes paths from the given environment; the disk is touched when the
 * chosen set is passed on for creation. The XDG lookups can also be used alone, and there a
 * missing base is reported as none instead of being replaced by a default.
 */
#include "tervane/core/app_directories.hpp"

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <string_view>

#include "tervane/core/path_rules.hpp"

namespace tervane::core {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kPortableSwitch = "--portable";
constexpr std::string_view kPortableVariable = "TERVANE_PORTABLE";
// Compared exactly, so "True" or "on" doesn't switch portable mode on.
constexpr std::array<std::string_view, 4> kPortableValues = {"1", "true", "TRUE", "yes"};
constexpr std::string_view kHomeVariable = "TERVANE_HOME";
constexpr std::string_view kAppFolderName = "Tervane";
constexpr std::string_view kConfigFolder = "config";
constexpr std::string_view kDataFolder = "data";
constexpr std::string_view kCacheFolder = "cache";
constexpr std::string_view kLogsFolder = "logs";
// Settings, stores and the nearby identity are private to the user.
constexpr mode_t kDirectoryMode = 0700;

struct XdgBase {
    std::string_view variable;
    std::string_view default_under_home;
};
// In XdgBaseDirectory's order.
constexpr XdgBase kXdgBases[] = {
    {"XDG_CONFIG_HOME", ".config"},
    {"XDG_DATA_HOME", ".local/share"},
    {"XDG_CACHE_HOME", ".cache"},
    {"XDG_STATE_HOME", ".local/state"},
};

// The program's own folders: without a home folder the defaults fall back to the working
// directory.
fs::path xdg_base(const Environment& environment, XdgBaseDirectory which) {
    if (auto found = xdg_base_directory(which, environment)) return *found;
    // Reached when neither the variable nor the home folder gave an absolute path. A relative home
    // folder is still accepted here.
    const fs::path home = home_folder(environment, PathDialect::posix).value_or(".");
    return home / kXdgBases[static_cast<std::size_t>(which)].default_under_home;
}

// mkdir of each missing ancestor, so an existing non-folder answers EEXIST as it is, where
// std::filesystem would report "not a directory".
int make_directory_tree(const fs::path& folder) {
    // Tries the folder itself first, so the usual case of an existing parent costs one call. Only
    // ENOENT leads to the parent, and the recursion climbs until an ancestor exists or can be
    // made.
    if (::mkdir(folder.c_str(), kDirectoryMode) == 0) return 0;
    int error = errno;
    if (error == ENOENT) {
        const fs::path parent = folder.parent_path();
        // The parent is empty for a one-part relative path and equals the folder at the root;
        // without this test the recursion wouldn't end.
        if (parent.empty() || parent == folder) return error;
        if (int parent_error = make_directory_tree(parent)) return parent_error;
        if (::mkdir(folder.c_str(), kDirectoryMode) == 0) return 0;
        error = errno;
    }
    struct stat status{};
    // A folder that was already there, or that another process made in the meantime, counts as
    // success and keeps its own mode. stat follows links, so a link to a folder is accepted too.
    if (error == EEXIST && ::stat(folder.c_str(), &status) == 0 && S_ISDIR(status.st_mode)) return 0;
    return error;
}

}  // namespace

// An empty or relative value is ignored as if the variable were unset. With no XDG_CONFIG_HOME and
// the home folder /home/u, config gives /home/u/.config.
std::optional<fs::path> xdg_base_directory(XdgBaseDirectory which, const Environment& environment) {
    const XdgBase& base = kXdgBases[static_cast<std::size_t>(which)];
    if (auto value = nonempty_env_var(base.variable, environment); value && fs::path(*value).is_absolute())
        return fs::path(*value);
    if (auto home = home_folder(environment, PathDialect::posix); home && fs::path(*home).is_absolute())
        return fs::path(*home) / base.default_under_home;
    return std::nullopt;
}

// The user's own data folder comes first, then the entries of XDG_DATA_DIRS in their order, so a
// caller that takes the first match prefers the user's files.
std::vector<fs::path> xdg_data_folders(const Environment& environment) {
    std::vector<fs::path> folders;
    if (auto home = xdg_base_directory(XdgBaseDirectory::data, environment)) folders.push_back(*home);
    const std::string dirs = environment.get("XDG_DATA_DIRS").value_or("/usr/local/share:/usr/share");
    // For "/a:/b" (size 5) start goes 0, 3, 6: a missing colon is clamped to the size, and end + 1
    // then passes it and stops the loop.
    for (std::size_t start = 0; start <= dirs.size();) {
        const auto end = std::min(dirs.find(':', start), dirs.size());
        // Skips empty and relative entries; testing end > start first keeps dirs[start] inside the
        // text.
        if (end > start && dirs[start] == '/') folders.emplace_back(dirs.substr(start, end - start));
        start = end + 1;
    }
    return folders;
}

bool portable_mode_requested(std::span<const std::string> arguments, const Environment& environment) {
    if (std::ranges::find(arguments, kPortableSwitch) != arguments.end()) return true;
    auto value = environment.get(kPortableVariable);
    return value && std::ranges::find(kPortableValues, *value) != kPortableValues.end();
}

AppDirectories choose_app_directories(const Environment& environment, const std::optional<fs::path>& executable_folder,
                                      bool portable) {
    if (auto root = environment.get(kHomeVariable)) {
        const fs::path home(*root);
        // The home variable decides the folders even in portable mode; the flag is only passed
        // through.
        return {home / kConfigFolder, home / kDataFolder, home / kCacheFolder, home / kLogsFolder, portable};
    }
    if (portable) {
        const fs::path data = executable_folder.value_or(".") / kDataFolder;
        // Portable config, cache and logs sit inside the data folder, so one folder holds
        // everything.
        return {data / kConfigFolder, data, data / kCacheFolder, data / kLogsFolder, true};
    }
    return {
        xdg_base(environment, XdgBaseDirectory::config) / kAppFolderName,
        xdg_base(environment, XdgBaseDirectory::data) / kAppFolderName,
        xdg_base(environment, XdgBaseDirectory::cache) / kAppFolderName,
        xdg_base(environment, XdgBaseDirectory::state) / kAppFolderName / kLogsFolder,
        false,
    };
}

Expected<void, IoError> create_app_directories(const AppDirectories& directories) {
    const std::array<std::pair<std::string_view, const fs::path*>, 4> folders = {{
        {"config", &directories.config},
        {"data", &directories.data},
        {"cache", &directories.cache},
        {"log", &directories.logs},
    }};
    // Stops at the first failure and leaves the folders made before it in place. The error keeps
    // the category of the cause and names the folder, as in "create log dir /x/logs: ...".
    for (const auto& [label, folder] : folders) {
        if (int error = make_directory_tree(*folder)) {
            const IoError cause = io_error_from_errno(error);
            return unexpected(io_error_custom(
                cause.category, "create " + std::string(label) + " dir " + folder->string() + ": " + cause.text));
        }
    }
    return {};
}

}  // namespace tervane::core
