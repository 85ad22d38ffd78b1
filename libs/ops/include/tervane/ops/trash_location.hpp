#pragma once
// Where the user's Trash lies: the home Trash, $XDG_DATA_HOME/Trash, for items on its file
// system, and on every other mount a Trash in the mount's top folder, either the shared
// ".Trash/$uid" (when ".Trash" is a real folder with the sticky bit, so no user can replace
// another's folder) or the user's own ".Trash-$uid".

#include <sys/types.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tervane/core/clock.hpp"
#include "tervane/core/environment.hpp"
#include "tervane/core/error.hpp"
#include "tervane/ops/file_system.hpp"
#include "tervane/ops/trash_mounts.hpp"

namespace tervane::ops {

// What the Trash reads from the world, so tests can hand in their own.
struct TrashContext {
    const core::Environment* environment = &core::process_environment();
    std::shared_ptr<const core::Clock> clock = core::system_clock();
    uid_t uid = ::getuid();
    std::function<std::string()> read_mount_table = read_process_mount_table;
    std::shared_ptr<FileSystem> file_system = linux_file_system();
};

struct TrashDirectory {
    std::filesystem::path path;                   // holds files/, info/ and directorysizes
    std::optional<std::filesystem::path> topdir;  // the mount's top folder; none for the home Trash

    bool operator==(const TrashDirectory&) const = default;
};

// "The item could not be moved to the Trash. …" with the reason as detail.
core::TervaneError trash_refusal(std::string_view reason);

// $XDG_DATA_HOME/Trash (an absolute value only), else ~/.local/share/Trash.
std::filesystem::path home_trash_path(const core::Environment& environment);

// Every Trash there is to read, each once: the home Trash, then per mount that can hold one its
// ".Trash/$uid" and its ".Trash-$uid". A folder that fails the checks is left out.
std::vector<TrashDirectory> existing_trash_directories(const TrashContext& context);

// The Trash for an item at `resolved` (its folder's links resolved) on `device`, with its files/
// and info/ made as needed. Never a Trash on another file system: a move there would be a copy.
core::Result<TrashDirectory> trash_directory_for(const TrashContext& context, const std::filesystem::path& resolved,
                                                 dev_t device);

}  // namespace tervane::ops
