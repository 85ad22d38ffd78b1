#include "tervane/ops/trash_location.hpp"

#include <sys/stat.h>

#include <cerrno>
#include <set>
#include <utility>

#include <fmt/format.h>

#include "tervane/core/app_directories.hpp"
#include "tervane/core/atomic_file.hpp"
#include "tervane/core/io_error.hpp"
#include "tervane/core/path_rules.hpp"

namespace tervane::ops {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kRefusal =
    "The item could not be moved to the Trash. It may be too large, on a network or removable drive, or protected.";
constexpr std::string_view kDataHomeDefault = ".local/share";
constexpr std::string_view kTrashFolder = "Trash";
constexpr std::string_view kSharedTrash = ".Trash";
constexpr std::string_view kOwnTrashPrefix = ".Trash-";
constexpr std::string_view kFilesFolder = "files";
constexpr std::string_view kInfoFolder = "info";
// Trashed items are the user's alone.
constexpr mode_t kTrashMode = 0700;

struct Unfollowed {
    bool ok = false;
    struct stat info {};
};

Unfollowed lstat_of(const fs::path& path) {
    Unfollowed result;
    result.ok = ::lstat(path.c_str(), &result.info) == 0;
    return result;
}

// A real folder, never a link that could lead the writes elsewhere, owned by the user.
bool is_private_folder(const fs::path& folder, uid_t uid) {
    const auto found = lstat_of(folder);
    return found.ok && S_ISDIR(found.info.st_mode) && found.info.st_uid == uid;
}

// Every user makes a folder inside it, so only the sticky bit keeps them from replacing each other's.
bool is_shared_trash_root(const fs::path& folder) {
    const auto found = lstat_of(folder);
    return found.ok && S_ISDIR(found.info.st_mode) && (found.info.st_mode & S_ISVTX) != 0;
}

fs::path shared_trash(const fs::path& topdir, uid_t uid) { return topdir / kSharedTrash / std::to_string(uid); }
fs::path own_trash(const fs::path& topdir, uid_t uid) {
    return topdir / (std::string(kOwnTrashPrefix) + std::to_string(uid));
}

// An existing entry is fine here; the checks that follow decide whether it will do.
core::Result<void> make_folder(const fs::path& folder) {
    if (::mkdir(folder.c_str(), kTrashMode) == 0 || errno == EEXIST) return {};
    return core::fail(core::error_from_errno(errno, folder.string()));
}

core::Result<void> make_inner_folders(const fs::path& trash) {
    for (std::string_view name : {kFilesFolder, kInfoFolder}) {
        const fs::path folder = trash / name;
        TRY_VOID(make_folder(folder));
        const auto found = lstat_of(folder);
        if (!found.ok || !S_ISDIR(found.info.st_mode))
            return core::fail(trash_refusal(fmt::format("{} is not a folder.", folder.string())));
    }
    return {};
}

std::optional<dev_t> device_of_nearest_folder(fs::path path) {
    for (;;) {
        struct stat info {};
        if (::stat(path.c_str(), &info) == 0) return info.st_dev;
        if (!path.has_relative_path()) return std::nullopt;
        path = path.parent_path();
    }
}

core::Result<TrashDirectory> prepare_home_trash(const fs::path& home) {
    TRY_VOID(core::local_file_writer().create_directories(home.parent_path()));
    TRY_VOID(make_folder(home));
    TRY_VOID(make_inner_folders(home));
    return TrashDirectory{home, std::nullopt};
}

core::Result<TrashDirectory> prepare_topdir_trash(const TrashContext& context, const fs::path& topdir) {
    if (is_shared_trash_root(topdir / kSharedTrash)) {
        const fs::path shared = shared_trash(topdir, context.uid);
        if (make_folder(shared) && is_private_folder(shared, context.uid) && make_inner_folders(shared))
            return TrashDirectory{shared, topdir};
    }
    const fs::path own = own_trash(topdir, context.uid);
    if (auto made = make_folder(own); !made) return core::fail(trash_refusal(made.error().detail.value_or("")));
    if (!is_private_folder(own, context.uid))
        return core::fail(trash_refusal(fmt::format("{} is not a folder of this user.", own.string())));
    if (auto inner = make_inner_folders(own); !inner)
        return core::fail(trash_refusal(inner.error().detail.value_or(inner.error().message)));
    return TrashDirectory{own, topdir};
}

}  // namespace

core::TervaneError trash_refusal(std::string_view reason) {
    auto error = core::new_tervane_error(core::ErrorCode::AccessDenied, kRefusal);
    if (!reason.empty()) error.detail = std::string(reason);
    return error;
}

fs::path home_trash_path(const core::Environment& environment) {
    // Without an absolute home the XDG default stands under the working folder, as the
    // program's own folders do.
    const auto data = core::xdg_base_directory(core::XdgBaseDirectory::data, environment);
    return data.value_or(fs::path(core::home_folder(environment, core::PathDialect::posix).value_or(".")) /
                         kDataHomeDefault) /
           kTrashFolder;
}

std::vector<TrashDirectory> existing_trash_directories(const TrashContext& context) {
    std::vector<TrashDirectory> found;
    std::set<std::pair<dev_t, ino_t>> seen;
    const auto add = [&](TrashDirectory directory) {
        struct stat info {};
        if (::stat(directory.path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return;
        if (seen.emplace(info.st_dev, info.st_ino).second) found.push_back(std::move(directory));
    };
    add({home_trash_path(*context.environment), std::nullopt});
    for (const MountEntry& mount : parse_mount_table(context.read_mount_table())) {
        if (!can_hold_trash(mount)) continue;
        const fs::path topdir = mount.mount_point;
        const fs::path shared = shared_trash(topdir, context.uid);
        if (is_shared_trash_root(topdir / kSharedTrash) && is_private_folder(shared, context.uid))
            add({shared, topdir});
        if (const fs::path own = own_trash(topdir, context.uid); is_private_folder(own, context.uid))
            add({own, topdir});
    }
    return found;
}

core::Result<TrashDirectory> trash_directory_for(const TrashContext& context, const fs::path& resolved,
                                                 dev_t device) {
    const fs::path home = home_trash_path(*context.environment);
    if (device_of_nearest_folder(home) == device) {
        auto prepared = prepare_home_trash(home);
        if (!prepared) return core::fail(trash_refusal(prepared.error().detail.value_or(prepared.error().message)));
        // A home Trash that is a link to another file system cannot take this item.
        if (device_of_nearest_folder(home / kFilesFolder) == device) return prepared;
    }
    const auto mounts = parse_mount_table(context.read_mount_table());
    const auto mount = mount_holding(mounts, resolved.string());
    if (!mount || !can_hold_trash(*mount))
        return core::fail(trash_refusal(fmt::format("The file system of {} has no Trash.", resolved.string())));
    if (device_of_nearest_folder(mount->mount_point) != device)
        return core::fail(trash_refusal(fmt::format("The mount at {} does not hold {}.", mount->mount_point,
                                                    resolved.string())));
    return prepare_topdir_trash(context, mount->mount_point);
}

}  // namespace tervane::ops
