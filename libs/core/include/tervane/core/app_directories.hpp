#pragma once
// The folders in which the program keeps its own files (settings, stores, caches, logs), chosen
// once at start-up and handed to every store. The record never changes while the process runs.

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "tervane/core/environment.hpp"
#include "tervane/core/expected.hpp"
#include "tervane/core/io_error.hpp"

namespace tervane::core {

struct AppDirectories {
    std::filesystem::path config;  // the settings file and its backup
    std::filesystem::path data;    // stores and databases
    std::filesystem::path cache;   // thumbnails, previews, opened archive entries
    std::filesystem::path logs;    // the daily log and panic.log
    bool portable = false;         // the folders lie beside the executable

    bool operator==(const AppDirectories&) const = default;
};

enum class XdgBaseDirectory { config, data, cache, state };

// An XDG base directory: its variable when that holds an absolute path (a relative value is
// invalid for XDG and ignored), else its default under $HOME; none without an absolute $HOME.
std::optional<std::filesystem::path> xdg_base_directory(XdgBaseDirectory which, const Environment& environment);

// The data folders in their order of precedence: the user's, then each absolute folder of
// XDG_DATA_DIRS (/usr/local/share:/usr/share while it is unset).
std::vector<std::filesystem::path> xdg_data_folders(const Environment& environment);

// Portable mode: "--portable" is one of the arguments (the program path included), or else
// TERVANE_PORTABLE holds exactly "1", "true", "TRUE" or "yes".
bool portable_mode_requested(std::span<const std::string> arguments, const Environment& environment);

// The folders of this run:
// - TERVANE_HOME present (even empty): its config, data, cache and logs sub-folders, whatever
//   the portable flag says (the flag is still recorded);
// - portable: data beside the executable (or in the working directory when its folder is
//   unknown), config, cache and logs inside data;
// - otherwise the per-user XDG folders: $XDG_CONFIG_HOME/Tervane, $XDG_DATA_HOME/Tervane,
//   $XDG_CACHE_HOME/Tervane and $XDG_STATE_HOME/Tervane/logs, with the XDG defaults under $HOME.
AppDirectories choose_app_directories(const Environment& environment,
                                      const std::optional<std::filesystem::path>& executable_folder, bool portable);

// Creates config, data, cache and logs in that order, each with its missing parents; an existing
// folder is fine. The first failure stops the rest and answers "create <label> dir <path>: <why>"
// with the failure's category (and no error number, so error_from_io maps it by category alone).
// Folders made before a failure stay.
Expected<void, IoError> create_app_directories(const AppDirectories& directories);

}  // namespace tervane::core
