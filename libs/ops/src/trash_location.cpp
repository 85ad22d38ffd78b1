/*
 * Finds the Trash directories that can be listed and picks the one a new item should go to.
 * existing_trash_directories only looks, while trash_directory_for may rename a linked home Trash
 * and make folders. The choice goes by device number, so that the item and its Trash share a file
 * system: the home Trash is tried first, then one at the top of the mount holding the item. When
 * neither will do, the caller gets a trash_refusal error.
 */
#include "tervane/ops/trash_location.hpp"

#include <sys/stat.h>

#include <cerrno>
#include <set>
#include <utility>

#include <fmt/format.h>

#include "tervane/core/app_directories.hpp"
#include "tervane/core/atomic_file.hpp"
#include "tervane/core/io_error.hpp"
#include "tervane/core/log.hpp"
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

// metadata describes a link itself and not what it points to, so a link to a folder does not pass.
// resolved_metadata is the call that follows links.
bool is_folder(FileSystem& file_system, const fs::path& path) {
    const auto found = file_system.metadata(path);
    return found && found->type == ItemType::folder;
}

// A real folder, never a link that could lead the writes elsewhere, owned by the user.
bool is_private_folder(FileSystem& file_system, const fs::path& folder, uid_t uid) {
    const auto found = file_system.metadata(folder);
    return found && found->type == ItemType::folder && found->owner == uid;
}

// Every user makes a folder inside it, so only the sticky bit keeps them from replacing each other's.
bool is_shared_trash_root(FileSystem& file_system, const fs::path& folder) {
    const auto found = file_system.metadata(folder);
    return found && found->type == ItemType::folder && (found->mode & S_ISVTX) != 0;
}

// For user 1000 on /mnt/usb this is /mnt/usb/.Trash/1000, while own_trash gives
// /mnt/usb/.Trash-1000.
fs::path shared_trash(const fs::path& topdir, uid_t uid) { return topdir / kSharedTrash / std::to_string(uid); }
fs::path own_trash(const fs::path& topdir, uid_t uid) {
    return topdir / (std::string(kOwnTrashPrefix) + std::to_string(uid));
}

// An existing entry is fine here; the checks that follow decide whether it will do.
core::Result<void> make_folder(FileSystem& file_system, const fs::path& folder) {
    auto made = file_system.make_folder(folder, kTrashMode);
    if (made || made.error().number == EEXIST) return {};
    return core::fail(std::move(made).error().error);
}

// Makes "files" and "info", and works equally on a new Trash and on one that already has them.
core::Result<void> make_inner_folders(FileSystem& file_system, const fs::path& trash) {
    for (std::string_view name : {kFilesFolder, kInfoFolder}) {
        const fs::path folder = trash / name;
        TRY_VOID(make_folder(file_system, folder));
        // make_folder accepts a name that already exists, even a plain file or a link, so the type
        // has to be checked afterwards.
        if (!is_folder(file_system, folder))
            return core::fail(trash_refusal(fmt::format("{} is not a folder.", folder.string())));
    }
    return {};
}

// Tells which device a path is on, or would be on once made, by climbing to the nearest ancestor
// that exists. Links are followed on the way. If not even the root can be read, the empty result
// compares unequal to every device.
std::optional<dev_t> device_of_nearest_folder(FileSystem& file_system, fs::path path) {
    for (;;) {
        if (const auto info = file_system.resolved_metadata(path)) return info->device;
        if (!path.has_relative_path()) return std::nullopt;
        path = path.parent_path();
    }
}

// The home Trash must be a real folder: trashed items that followed a link would land wherever it
// points. A link found there is kept under a new name beside it, and a real Trash made anew.
void set_aside_linked_home_trash(FileSystem& file_system, const fs::path& home, const core::Clock& clock) {
    const auto own = file_system.metadata(home);
    if (!own || own->type != ItemType::link) return;
    // The time in milliseconds makes the new name, such as Trash.link-1700000000000, and
    // no_replace keeps the rename from overwriting something already there.
    const fs::path aside = home.string() + ".link-" + std::to_string(clock.now_epoch_ms());
    auto moved = file_system.rename(home, aside, RenameMode::no_replace);
    core::log_warn("tervane_ops::trash", "the home Trash was a symbolic link; it was set aside and a real one made",
                   {core::log_path("link", home.string()), core::log_path("kept_as", aside.string()),
                    core::log_display("moved", moved ? std::string("yes") : moved.error().error.message)});
}

core::Result<TrashDirectory> prepare_home_trash(FileSystem& file_system, const fs::path& home) {
    // Only the parents are made here. The Trash folder itself goes through make_folder, so that it
    // is created with kTrashMode.
    TRY_VOID(core::local_file_writer().create_directories(home.parent_path()));
    TRY_VOID(make_folder(file_system, home));
    if (!is_folder(file_system, home))
        return core::fail(trash_refusal(fmt::format("{} is not a folder.", home.string())));
    TRY_VOID(make_inner_folders(file_system, home));
    return TrashDirectory{home, std::nullopt};
}

// Tries the shared .Trash folder first and the user's own .Trash-uid folder second. A failure in
// the shared one is dropped, because the second may still work; a failure in the second is final
// and becomes the refusal.
core::Result<TrashDirectory> prepare_topdir_trash(const TrashContext& context, const fs::path& topdir) {
    FileSystem& file_system = *context.file_system;
    if (is_shared_trash_root(file_system, topdir / kSharedTrash)) {
        const fs::path shared = shared_trash(topdir, context.uid);
        // Ownership is checked before the inner folders are made, so nothing is written into a
        // folder that belongs to another user or is a link.
        if (make_folder(file_system, shared) && is_private_folder(file_system, shared, context.uid) &&
            make_inner_folders(file_system, shared))
            return TrashDirectory{shared, topdir};
    }
    const fs::path own = own_trash(topdir, context.uid);
    if (auto made = make_folder(file_system, own); !made)
        return core::fail(trash_refusal(made.error().detail.value_or("")));
    if (!is_private_folder(file_system, own, context.uid))
        return core::fail(trash_refusal(fmt::format("{} is not a folder of this user.", own.string())));
    if (auto inner = make_inner_folders(file_system, own); !inner)
        return core::fail(trash_refusal(inner.error().detail.value_or(inner.error().message)));
    return TrashDirectory{own, topdir};
}

}  // namespace

core::TervaneError trash_refusal(std::string_view reason) {
    auto error = core::new_tervane_error(core::ErrorCode::AccessDenied, kRefusal);
    // With an empty reason the detail stays unset, and the fixed message stands alone.
    if (!reason.empty()) error.detail = std::string(reason);
    return error;
}

fs::path home_trash_path(const core::Environment& environment) {
    // Without an absolute home the XDG default stands under the working folder, as the
    // program's own folders do.
    const auto data = core::xdg_base_directory(core::XdgBaseDirectory::data, environment);
    // Without an XDG data directory, a home of /home/u gives /home/u/.local/share/Trash.
    return data.value_or(fs::path(core::home_folder(environment, core::PathDialect::posix).value_or(".")) /
                         kDataHomeDefault) /
           kTrashFolder;
}

// Collects the home Trash and those on the mounts without creating anything. Each candidate has to
// pass the same ownership and sticky-bit checks that prepare_topdir_trash applies, so a folder
// that would be refused for new items is not listed either.
std::vector<TrashDirectory> existing_trash_directories(const TrashContext& context) {
    std::vector<TrashDirectory> found;
    std::set<std::pair<dev_t, ino_t>> seen;
    FileSystem& file_system = *context.file_system;
    const auto add = [&](TrashDirectory directory) {
        const auto info = file_system.resolved_metadata(directory.path);
        if (!info || info->type != ItemType::folder) return;
        // One directory can be reached through several mount points, so device and inode identify
        // it and the first one found is kept. The home Trash is added first and therefore keeps
        // its empty topdir, which makes its paths read as absolute.
        if (seen.emplace(info->device, info->inode).second) found.push_back(std::move(directory));
    };
    // A home Trash that is a link is no Trash of this user's (it is set aside at the next trash).
    if (const fs::path home = home_trash_path(*context.environment); is_folder(file_system, home))
        add({home, std::nullopt});
    for (const MountEntry& mount : parse_mount_table(context.read_mount_table())) {
        if (!can_hold_trash(mount)) continue;
        const fs::path topdir = mount.mount_point;
        const fs::path shared = shared_trash(topdir, context.uid);
        if (is_shared_trash_root(file_system, topdir / kSharedTrash) &&
            is_private_folder(file_system, shared, context.uid))
            add({shared, topdir});
        if (const fs::path own = own_trash(topdir, context.uid); is_private_folder(file_system, own, context.uid))
            add({own, topdir});
    }
    return found;
}

// Expects the item's resolved path and the device it lies on. It has side effects even when it
// ends in a refusal, since folders may have been made by then.
core::Result<TrashDirectory> trash_directory_for(const TrashContext& context, const fs::path& resolved, dev_t device) {
    FileSystem& file_system = *context.file_system;
    const fs::path home = home_trash_path(*context.environment);
    // This has to come before the device check, which follows links and would otherwise report the
    // device of the link's target.
    set_aside_linked_home_trash(file_system, home, *context.clock);
    if (device_of_nearest_folder(file_system, home) == device) {
        auto prepared = prepare_home_trash(file_system, home);
        // A home Trash on the right device that cannot be prepared ends the search; the mount's
        // own Trash is not tried in its place.
        if (!prepared) return core::fail(trash_refusal(prepared.error().detail.value_or(prepared.error().message)));
        // A home Trash that is a link to another file system cannot take this item.
        if (device_of_nearest_folder(file_system, home / kFilesFolder) == device) return prepared;
    }
    const auto mounts = parse_mount_table(context.read_mount_table());
    const auto mount = mount_holding(mounts, resolved.string());
    if (!mount || !can_hold_trash(*mount))
        return core::fail(trash_refusal(fmt::format("The file system of {} has no Trash.", resolved.string())));
    // The mount was picked by comparing path text, so its device is compared as well. A mismatch
    // is refused before folders are made on the wrong file system.
    if (device_of_nearest_folder(file_system, mount->mount_point) != device)
        return core::fail(
            trash_refusal(fmt::format("The mount at {} does not hold {}.", mount->mount_point, resolved.string())));
    return prepare_topdir_trash(context, mount->mount_point);
}

}  // namespace tervane::ops
