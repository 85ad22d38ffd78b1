#pragma once
// The one way the engine reaches files. The Linux body makes the system calls, never following a
// link at the named item; the fault body (fault_file_system.hpp) wraps it for tests, which run as
// root and so never see a refusal or a file in use from the system itself.
//
// Each call names the step it belongs to (FsOp) and fails with the errno and the mapped error of
// the path concerned, so that callers can both decide on the number (EXDEV, EINVAL, EEXIST) and
// show the error.

#include <sys/types.h>

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "tervane/core/error.hpp"
#include "tervane/core/file_descriptor.hpp"

namespace tervane::ops {

// The steps that faults can be attached to.
enum class FsOp : std::uint8_t {
    metadata,  // the item's own metadata
    list,      // a folder's entries
    open,      // a file opened for its content
    create,    // a new file or FIFO (a file without a name: its folder)
    data,      // each chunk written (a clone counts as one)
    rename,    // renames, and the links that stand in for one or name an unnamed file
    mkdir,
    remove,
    symlink,  // reading or creating a link
    times,
    mode,
    space,
    count,
};

struct FsError {
    int number = 0;  // errno; 0 when the layer refused the call itself
    core::TervaneError error;
};

template <class T>
using FsResult = core::Expected<T, FsError>;

// An errno of a call about the path, mapped onto the error record.
core::Unexpected<FsError> fs_fail(int number, const std::filesystem::path& path);

// EINVAL from a call that gives an item its name is the file system refusing that name (vfat and
// a ":", for one): NAME_INVALID, the system's text kept in detail. Other errors pass unchanged.
FsError name_refusal(FsError error);

// The answer as a plain result, for callers that need only the error record, not the errno.
template <class T>
core::Result<T> plain_result(FsResult<T> result) {
    if (!result) return core::fail(std::move(result).error().error);
    if constexpr (std::is_void_v<T>)
        return {};
    else
        return std::move(result).value();
}

enum class ItemType : std::uint8_t { file, folder, link, fifo, other };

struct ItemInfo {
    ItemType type = ItemType::file;
    std::uint64_t size = 0;
    mode_t mode = 0;  // the permission bits
    std::timespec accessed{};
    std::timespec modified{};
    dev_t device = 0;
    ino_t inode = 0;
    uid_t owner = 0;
};

struct FolderEntry {
    std::string name;
    ItemInfo info;  // the entry's own, a link's and not its target's
};

enum class RenameMode : std::uint8_t {
    // Fails with EEXIST when the target is taken; EINVAL where the file system cannot refuse.
    no_replace,
    // Swaps two existing items; EINVAL where the file system cannot.
    exchange,
    // Replaces a file at the target in one step: the last step of an atomic write.
    replace,
};

class FileSystem {
public:
    virtual ~FileSystem() = default;

    virtual FsResult<ItemInfo> metadata(const std::filesystem::path& path) = 0;
    // The names in the folder, "." and ".." left out, in the order the system gives them.
    virtual FsResult<std::vector<std::string>> list(const std::filesystem::path& folder) = 0;
    // The same with each entry's metadata; an entry gone between the listing and its look is
    // left out.
    virtual FsResult<std::vector<FolderEntry>> read_folder(const std::filesystem::path& folder) = 0;
    // The metadata of what the path leads to, links followed (a mount point's device).
    virtual FsResult<ItemInfo> resolved_metadata(const std::filesystem::path& path) = 0;
    // For reading; anything but a regular file is refused.
    virtual FsResult<core::UniqueFd> open_file(const std::filesystem::path& path) = 0;
    // A new file for writing; an existing name fails with EEXIST.
    virtual FsResult<core::UniqueFd> create_file(const std::filesystem::path& path, mode_t mode) = 0;
    // A new file without a name in the folder, for reading and writing: closed before
    // link_unnamed names it, it is gone, also after a crash. EOPNOTSUPP (EISDIR on kernels
    // without the flag) where the file system cannot.
    virtual FsResult<core::UniqueFd> create_unnamed_file(const std::filesystem::path& folder, mode_t mode) = 0;
    // Names a file made by create_unnamed_file; EEXIST when the name is taken.
    virtual FsResult<void> link_unnamed(int fd, const std::filesystem::path& name) = 0;
    virtual FsResult<void> create_fifo(const std::filesystem::path& path, mode_t mode) = 0;
    // Shares the source's blocks with the target; false where the file system cannot.
    virtual FsResult<bool> clone_file(int from, int to, const std::filesystem::path& target) = 0;
    // Copies up to `length` bytes at the offset; 0 at the end of the source.
    virtual FsResult<std::uint64_t> copy_chunk(int from, int to, std::uint64_t offset, std::uint64_t length,
                                               const std::filesystem::path& target) = 0;
    // The same from one offset of the source to another of the target (a range cut out of a file).
    virtual FsResult<std::uint64_t> copy_range(int from, std::uint64_t from_offset, int to, std::uint64_t to_offset,
                                               std::uint64_t length, const std::filesystem::path& target) = 0;
    virtual FsResult<std::size_t> read(int fd, std::span<char> buffer, const std::filesystem::path& path) = 0;
    // Writes all the bytes at the file's position.
    virtual FsResult<void> write(int fd, std::span<const char> bytes, const std::filesystem::path& path) = 0;
    // An existing regular file for writing in place: never created, truncated or followed, and
    // the open never waits (anything but a regular file is refused).
    virtual FsResult<core::UniqueFd> open_for_overwrite(const std::filesystem::path& path) = 0;
    virtual FsResult<void> sync_data(int fd, const std::filesystem::path& path) = 0;
    virtual FsResult<void> sync_folder(const std::filesystem::path& folder) = 0;
    // Everything written on the file system that holds the path.
    virtual FsResult<void> sync_file_system(const std::filesystem::path& path) = 0;
    // The user.* attributes; a file system without them is no failure.
    virtual FsResult<void> copy_user_xattrs(int from, int to, const std::filesystem::path& target) = 0;
    virtual FsResult<void> rename(const std::filesystem::path& from, const std::filesystem::path& to,
                                  RenameMode mode) = 0;
    // A second name for a file; EEXIST when the name is taken.
    virtual FsResult<void> link(const std::filesystem::path& existing, const std::filesystem::path& name) = 0;
    virtual FsResult<void> make_folder(const std::filesystem::path& path, mode_t mode) = 0;
    virtual FsResult<void> remove_file(const std::filesystem::path& path) = 0;
    virtual FsResult<void> remove_folder(const std::filesystem::path& path) = 0;
    virtual FsResult<std::string> read_link(const std::filesystem::path& path) = 0;
    virtual FsResult<void> create_symlink(const std::string& target, const std::filesystem::path& path) = 0;
    // The item's own times (a link's, not its target's), to the nanosecond.
    virtual FsResult<void> set_times(const std::filesystem::path& path, const std::timespec& accessed,
                                     const std::timespec& modified) = 0;
    // The same for an open file; the path names it in errors.
    virtual FsResult<void> set_file_times(int fd, const std::timespec& accessed, const std::timespec& modified,
                                          const std::filesystem::path& path) = 0;
    // The permission bits of an open file; the path names it in errors.
    virtual FsResult<void> set_mode(int fd, mode_t mode, const std::filesystem::path& path) = 0;
    // The bytes an unprivileged writer may still use on the file system of the path.
    virtual FsResult<std::uint64_t> free_space(const std::filesystem::path& path) = 0;

    // Steps inside a folder held open, for writing beneath a folder whose contents may be hostile
    // (an extracted archive): no step follows a link, so nothing lands outside the folder.
    //
    // The folder `relative` beneath `root`, reached one component at a time from the root's own
    // descriptor, each opened O_NOFOLLOW|O_DIRECTORY: a link on the way fails with ELOOP, a file
    // with ENOTDIR, a ".." with EXDEV. With `create`, missing components are made on the way.
    virtual FsResult<core::UniqueFd> open_folder_beneath(const std::filesystem::path& root,
                                                         const std::filesystem::path& relative, bool create) = 0;
    // In each, `shown` is the item's full path, which errors and fault rules name.
    virtual FsResult<ItemInfo> metadata_in(int folder, const std::string& name, const std::filesystem::path& shown) = 0;
    // A new file for writing, O_EXCL|O_NOFOLLOW: whatever stands at the name is never opened.
    virtual FsResult<core::UniqueFd> create_file_in(int folder, const std::string& name, mode_t mode,
                                                    const std::filesystem::path& shown) = 0;
    virtual FsResult<void> rename_in(int folder, const std::string& from, const std::string& to, RenameMode mode,
                                     const std::filesystem::path& shown) = 0;
    virtual FsResult<void> remove_file_in(int folder, const std::string& name, const std::filesystem::path& shown) = 0;
};

// The file system cannot refuse an existing target, or cannot swap two items.
bool rename_mode_unsupported(int number);

// Gives `from` the name `to` only where nothing stands there. Where the file system cannot
// refuse a rename, a second link does the same (files only): it fails on a taken name.
FsResult<void> rename_without_replacing(FileSystem& file_system, const std::filesystem::path& from,
                                        const std::filesystem::path& to);

// The real body; one object serves every thread.
std::shared_ptr<FileSystem> linux_file_system();

}  // namespace tervane::ops
