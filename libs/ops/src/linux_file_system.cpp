/*
 * Carries out the FileSystem interface with Linux system calls. Methods that take a path convert
 * it through TRY_PATH first, while those ending in _in work from an open folder descriptor and a
 * single name checked by TRY_NAME. A failed call becomes an FsError that keeps the errno beside
 * the readable error, and calls that give an item its name pass failures through name_refusal.
 * Opened descriptors are held in a UniqueFd, so early returns close them. The class has no data
 * members, and one instance is shared by all callers.
 */
#include <dirent.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <memory>
#include <string>

#include "tervane/core/io_error.hpp"
#include "tervane/core/path_rules.hpp"
#include "tervane/ops/file_system.hpp"

namespace tervane::ops {

namespace {

constexpr std::string_view kNameRefused = "The name is not valid.";

}  // namespace

// The raw number is kept so that callers can choose by it, as rename_without_replacing does. A
// number of 0 elsewhere marks a failure that has no errno.
core::Unexpected<FsError> fs_fail(int number, const std::filesystem::path& path) {
    return core::unexpected(FsError{number, core::error_from_errno(number, path.string())});
}

// Where a call names an item, EINVAL is read as the name being refused, which a retry cannot cure.
// Only the readable part changes: number stays EINVAL, so rename_mode_unsupported still recognises
// it.
FsError name_refusal(FsError error) {
    if (error.number != EINVAL) return error;
    error.error.code = core::ErrorCode::NameInvalid;
    error.error.message = kNameRefused;
    error.error.retryable = false;
    return error;
}

// EINVAL is ambiguous here: it comes for a rename flag the file system lacks and also for a name
// it refuses. rename_without_replacing tells the two apart by trying a link.
bool rename_mode_unsupported(int number) { return number == EINVAL || number == ENOSYS || number == EOPNOTSUPP; }

// Moves an item without ever replacing one at the new name. Where the rename mode is missing it
// links the new name and then removes the old one; link fails with EEXIST on a taken name, so the
// promise holds there too. Between the two steps the item has both names.
FsResult<void> rename_without_replacing(FileSystem& file_system, const std::filesystem::path& from,
                                        const std::filesystem::path& to) {
    auto renamed = file_system.rename(from, to, RenameMode::no_replace);
    if (renamed || !rename_mode_unsupported(renamed.error().number)) return renamed;
    // A folder cannot be hard-linked and answers EPERM as well, so it gets the failure of the
    // rename.
    auto linked = file_system.link(from, to);
    // A file system without links (vfat) says EPERM: its EINVAL was the name, not the mode.
    if (!linked && (linked.error().number == EPERM || linked.error().number == EOPNOTSUPP)) return renamed;
    // Other link failures are the real answer, such as EEXIST for a taken name.
    TRY_VOID(std::move(linked));
    (void)file_system.remove_file(from);
    return {};
}

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kNotRegular = "not a regular file";
constexpr std::string_view kUserXattrPrefix = "user.";
// The bounce buffer of the plain read and write copy.
constexpr std::size_t kBounceBytes = 1 << 20;

// A text with a NUL would reach the system cut short and name another file.
FsResult<fs::path> system_path(const fs::path& path) {
    // No system call was made, hence the number 0.
    auto checked = core::to_system_path(path.native());
    if (!checked) return core::unexpected(FsError{0, std::move(checked).error()});
    return std::move(checked).value();
}

#define TRY_PATH(var, text) TRY(const fs::path var, system_path(text))

// One name inside a folder: a "/" or NUL would reach another item than the one named.
FsResult<void> single_name(const std::string& name, const fs::path& shown) {
    // "." and ".." would mean the folder itself or its parent. The explicit length of 2 keeps the
    // NUL in the search set; without it the literal would end at the "/".
    if (name.empty() || name == "." || name == ".." ||
        name.find_first_of(std::string_view("/\0", 2)) != std::string::npos)
        return fs_fail(EINVAL, shown);
    return {};
}

#define TRY_NAME(name, shown) TRY_VOID(single_name(name, shown))

// Without a flag the rename replaces an existing target.
unsigned rename_flags(RenameMode mode) {
    return mode == RenameMode::exchange ? RENAME_EXCHANGE : mode == RenameMode::no_replace ? RENAME_NOREPLACE : 0u;
}

// The failure of a call that names an item.
core::Unexpected<FsError> name_fail(int number, const fs::path& path) {
    return core::unexpected(name_refusal(FsError{number, core::error_from_errno(number, path.string())}));
}

// A link is only seen as one if the mode was read without following it. Sockets and devices end up
// as other.
ItemType item_type(mode_t mode) {
    if (S_ISLNK(mode)) return ItemType::link;
    if (S_ISDIR(mode)) return ItemType::folder;
    if (S_ISREG(mode)) return ItemType::file;
    if (S_ISFIFO(mode)) return ItemType::fifo;
    return ItemType::other;
}

// These numbers mean that the kernel cannot copy this way between these two files, not that
// copying failed. clone_file then answers false and copy_range goes on with plain_copy.
bool copy_unsupported(int number) {
    return number == EXDEV || number == EINVAL || number == ENOSYS || number == EOPNOTSUPP || number == ENOTSUP;
}

// Follows a link to a folder, unlike the steps below the root in open_folder_beneath.
FsResult<core::UniqueFd> open_folder(const fs::path& folder) {
    TRY_PATH(sys, folder);
    core::UniqueFd fd(::openat(AT_FDCWD, sys.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!fd.valid()) return fs_fail(errno, folder);
    return fd;
}

struct DirCloser {
    void operator()(DIR* dir) const { ::closedir(dir); }
};

// The mask keeps the permission, set-ID and sticky bits and drops the file type: 0100644 becomes
// 0644. The values are positional, so their order must match the fields of ItemInfo.
ItemInfo item_info(const struct stat& st) {
    return ItemInfo{item_type(st.st_mode),
                    static_cast<std::uint64_t>(st.st_size),
                    st.st_mode & 07777,
                    st.st_atim,
                    st.st_mtim,
                    st.st_dev,
                    st.st_ino,
                    st.st_uid};
}

class LinuxFileSystem final : public FileSystem {
public:
    // Describes a link itself, so it also succeeds on one whose target is missing.
    FsResult<ItemInfo> metadata(const fs::path& path) override {
        TRY_PATH(sys, path);
        struct stat st{};
        if (::fstatat(AT_FDCWD, sys.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return fs_fail(errno, path);
        return item_info(st);
    }

    // Follows links to the item they lead to; a dangling link fails with ENOENT.
    FsResult<ItemInfo> resolved_metadata(const fs::path& path) override {
        TRY_PATH(sys, path);
        struct stat st{};
        if (::fstatat(AT_FDCWD, sys.c_str(), &st, 0) != 0) return fs_fail(errno, path);
        return item_info(st);
    }

    FsResult<std::vector<FolderEntry>> read_folder(const fs::path& folder) override {
        TRY(auto fd, open_folder(folder));
        std::unique_ptr<DIR, DirCloser> dir(::fdopendir(fd.get()));
        if (!dir) return fs_fail(errno, folder);
        // From here closedir closes the descriptor, and keeping it in fd too would close it twice.
        // Releasing only after fdopendir succeeded leaves fd to close it on failure.
        fd.release();
        const int at = ::dirfd(dir.get());
        std::vector<FolderEntry> entries;
        for (;;) {
            // readdir returns null both at the end and on failure, and only errno tells them
            // apart. It is cleared each time round because fstatat below may have set it.
            errno = 0;
            const dirent* entry = ::readdir(dir.get());
            if (!entry) {
                if (errno != 0) return fs_fail(errno, folder);
                return entries;
            }
            const std::string_view name = entry->d_name;
            if (name == "." || name == "..") continue;
            struct stat st{};
            if (::fstatat(at, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) {
                // The entry was removed after readdir returned it, so it is left out as if the
                // folder had been read a moment later.
                if (errno == ENOENT) continue;
                return fs_fail(errno, folder / entry->d_name);
            }
            entries.push_back({std::string(name), item_info(st)});
        }
    }

    // Gives names alone, without a stat for each entry, so a name may be listed whose item has
    // just gone.
    FsResult<std::vector<std::string>> list(const fs::path& folder) override {
        TRY(auto fd, open_folder(folder));
        std::unique_ptr<DIR, DirCloser> dir(::fdopendir(fd.get()));
        if (!dir) return fs_fail(errno, folder);
        fd.release();
        std::vector<std::string> names;
        for (;;) {
            // Cleared so that a null from readdir with errno still 0 means the end of the folder.
            errno = 0;
            const dirent* entry = ::readdir(dir.get());
            if (!entry) {
                if (errno != 0) return fs_fail(errno, folder);
                return names;
            }
            const std::string_view name = entry->d_name;
            if (name != "." && name != "..") names.emplace_back(name);
        }
    }

    FsResult<core::UniqueFd> open_file(const fs::path& path) override {
        TRY_PATH(sys, path);
        // Never waits: a FIFO or device opened without O_NONBLOCK could block for good.
        core::UniqueFd fd(::openat(AT_FDCWD, sys.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
        if (!fd.valid()) return fs_fail(errno, path);
        // Checked on the descriptor, not the path, so the file tested is the one opened even if
        // the name now belongs to another.
        struct stat st{};
        if (::fstat(fd.get(), &st) != 0) return fs_fail(errno, path);
        if (!S_ISREG(st.st_mode))
            return core::unexpected(
                FsError{0, core::error_from_io(core::io_error_custom(core::IoCategory::invalid_input, kNotRegular),
                                               path.string())});
        // O_NONBLOCK means nothing to a regular file, so it may stay.
        return fd;
    }

    // O_EXCL makes a taken name fail with EEXIST, even if it is a dangling link, so existing
    // content is never touched. The umask still reduces mode.
    FsResult<core::UniqueFd> create_file(const fs::path& path, mode_t mode) override {
        TRY_PATH(sys, path);
        core::UniqueFd fd(
            ::openat(AT_FDCWD, sys.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, mode));
        if (!fd.valid()) return name_fail(errno, path);
        return fd;
    }

    // The file has no name and vanishes with its last descriptor unless link_unnamed names it
    // first. O_EXCL is left out because with O_TMPFILE it would forbid that later link.
    FsResult<core::UniqueFd> create_unnamed_file(const fs::path& folder, mode_t mode) override {
        TRY_PATH(sys, folder);
        core::UniqueFd fd(::openat(AT_FDCWD, sys.c_str(), O_RDWR | O_TMPFILE | O_CLOEXEC | O_NOCTTY, mode));
        if (!fd.valid()) return fs_fail(errno, folder);
        return fd;
    }

    FsResult<void> link_unnamed(int fd, const fs::path& name) override {
        TRY_PATH(sys, name);
        // Through /proc any owner may name its file; the descriptor itself only with
        // CAP_DAC_READ_SEARCH, which serves where /proc is not mounted.
        const std::string own = "/proc/self/fd/" + std::to_string(fd);
        // The entry under /proc is itself a link, so AT_SYMLINK_FOLLOW is needed to reach the open
        // file.
        if (::linkat(AT_FDCWD, own.c_str(), AT_FDCWD, sys.c_str(), AT_SYMLINK_FOLLOW) == 0) return {};
        // A missing parent of the new name gives ENOENT as well as a missing /proc. The second
        // call then fails in its turn, and the errno reported is that of the last call made.
        if (errno != ENOENT || ::linkat(fd, "", AT_FDCWD, sys.c_str(), AT_EMPTY_PATH) != 0)
            return name_fail(errno, name);
        return {};
    }

    FsResult<void> create_fifo(const fs::path& path, mode_t mode) override {
        TRY_PATH(sys, path);
        if (::mkfifoat(AT_FDCWD, sys.c_str(), mode) != 0) return name_fail(errno, path);
        return {};
    }

    // True means that the target now shares the source's data and nothing is left to copy; false
    // means that the bytes have to be copied another way. ENOTTY comes from a file system that
    // does not know the request.
    FsResult<bool> clone_file(int from, int to, const fs::path& target) override {
        if (::ioctl(to, FICLONE, from) == 0) return true;
        const int number = errno;
        if (copy_unsupported(number) || number == ENOTTY) return false;
        return fs_fail(number, target);
    }

    FsResult<std::uint64_t> copy_chunk(int from, int to, std::uint64_t offset, std::uint64_t length,
                                       const fs::path& target) override {
        return copy_range(from, offset, to, offset, length, target);
    }

    // May copy less than length, so the caller goes on from the returned count. With a length
    // above 0, an answer of 0 means that a read found the end of the source.
    FsResult<std::uint64_t> copy_range(int from, std::uint64_t from_offset, int to, std::uint64_t to_offset,
                                       std::uint64_t length, const fs::path& target) override {
        // The kernel advances these copies and leaves the descriptors' own positions alone. The
        // offsets passed in stay unchanged, so the fallback starts at the right place.
        auto in = static_cast<off_t>(from_offset);
        auto out = static_cast<off_t>(to_offset);
        const ssize_t copied = ::copy_file_range(from, &in, to, &out, length, 0);
        // Some kernels answer 0 for a kernel file that still has content: only a read says
        // where the end is.
        if (copied > 0) return static_cast<std::uint64_t>(copied);
        if (copied == 0) return plain_copy(from, from_offset, to, to_offset, length, target);
        if (!copy_unsupported(errno)) return fs_fail(errno, target);
        return plain_copy(from, from_offset, to, to_offset, length, target);
    }

    // May fill only part of the buffer; for a non-empty buffer, 0 means the end of the file. A
    // read interrupted by a signal is tried again.
    FsResult<std::size_t> read(int fd, std::span<char> buffer, const fs::path& path) override {
        for (;;) {
            const ssize_t got = ::read(fd, buffer.data(), buffer.size());
            if (got >= 0) return static_cast<std::size_t>(got);
            if (errno != EINTR) return fs_fail(errno, path);
        }
    }

    // Returns success only once all bytes are taken, as one call may accept fewer: if 4 of 10 go
    // through, the next round writes the remaining 6.
    FsResult<void> write(int fd, std::span<const char> bytes, const fs::path& path) override {
        while (!bytes.empty()) {
            const ssize_t put = ::write(fd, bytes.data(), bytes.size());
            if (put < 0) {
                if (errno == EINTR) continue;
                return fs_fail(errno, path);
            }
            bytes = bytes.subspan(static_cast<std::size_t>(put));
        }
        return {};
    }

    // Neither creates nor truncates: a missing file is an error, and old content beyond what gets
    // written stays. O_NONBLOCK keeps the open from waiting on a FIFO without a reader, before the
    // type check can refuse it.
    FsResult<core::UniqueFd> open_for_overwrite(const fs::path& path) override {
        TRY_PATH(sys, path);
        core::UniqueFd fd(::openat(AT_FDCWD, sys.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
        if (!fd.valid()) return fs_fail(errno, path);
        struct stat st{};
        if (::fstat(fd.get(), &st) != 0) return fs_fail(errno, path);
        if (!S_ISREG(st.st_mode))
            return core::unexpected(
                FsError{0, core::error_from_io(core::io_error_custom(core::IoCategory::invalid_input, kNotRegular),
                                               path.string())});
        return fd;
    }

    // Flushes the content and the size needed to read it back, but not necessarily the times.
    FsResult<void> sync_data(int fd, const fs::path& path) override {
        if (::fdatasync(fd) != 0) return fs_fail(errno, path);
        return {};
    }

    // Makes names added, renamed or removed in the folder durable, which syncing a file's own data
    // does not ensure.
    FsResult<void> sync_folder(const fs::path& folder) override {
        TRY(auto fd, open_folder(folder));
        if (::fsync(fd.get()) != 0) return fs_fail(errno, folder);
        return {};
    }

    // The path only selects the file system: syncfs writes out everything pending on it, not just
    // this item.
    FsResult<void> sync_file_system(const fs::path& path) override {
        TRY_PATH(sys, path);
        core::UniqueFd fd(::openat(AT_FDCWD, sys.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
        if (!fd.valid()) return fs_fail(errno, path);
        if (::syncfs(fd.get()) != 0) return fs_fail(errno, path);
        return {};
    }

    // Copies only the attributes in the user namespace, one at a time, so a failure leaves those
    // already set on the target.
    FsResult<void> copy_user_xattrs(int from, int to, const fs::path& target) override {
        std::string names(256, '\0');
        ssize_t size;
        // ERANGE means the list did not fit, and the buffer grows from 256 to 1024 to 4096 bytes
        // until it does.
        while ((size = ::flistxattr(from, names.data(), names.size())) < 0) {
            // A source without attribute support has nothing to copy, which counts as success.
            if (errno == ENOTSUP) return {};
            if (errno != ERANGE) return fs_fail(errno, target);
            names.resize(names.size() * 4);
        }
        names.resize(static_cast<std::size_t>(size));
        std::string value;
        for (std::size_t at = 0; at < names.size();) {
            // The list holds names back to back, each ended by a NUL. The string stops at that NUL
            // and the step of size + 1 passes it: with "user.a" first, the second name starts at
            // 7.
            const std::string name(names.c_str() + at);
            at += name.size() + 1;
            if (!name.starts_with(kUserXattrPrefix)) continue;
            // An empty buffer only asks for the length of the value.
            const ssize_t length = ::fgetxattr(from, name.c_str(), nullptr, 0);
            if (length < 0) return fs_fail(errno, target);
            value.resize(static_cast<std::size_t>(length));
            // The value may have shrunk since its length was asked, so got, not length, is what
            // gets written.
            const ssize_t got = ::fgetxattr(from, name.c_str(), value.data(), value.size());
            if (got < 0) return fs_fail(errno, target);
            if (::fsetxattr(to, name.c_str(), value.data(), static_cast<std::size_t>(got), 0) != 0) {
                // The target cannot hold such attributes, so the copy succeeds without them.
                if (errno == ENOTSUP) return {};
                return fs_fail(errno, target);
            }
        }
        return {};
    }

    FsResult<void> rename(const fs::path& from, const fs::path& to, RenameMode mode) override {
        TRY_PATH(sys_from, from);
        TRY_PATH(sys_to, to);
        if (::renameat2(AT_FDCWD, sys_from.c_str(), AT_FDCWD, sys_to.c_str(), rename_flags(mode)) != 0)
            return name_fail(errno, to);
        return {};
    }

    // With flags at 0 a symbolic link is linked itself, not the file it points to.
    FsResult<void> link(const fs::path& existing, const fs::path& name) override {
        TRY_PATH(sys_existing, existing);
        TRY_PATH(sys_name, name);
        if (::linkat(AT_FDCWD, sys_existing.c_str(), AT_FDCWD, sys_name.c_str(), 0) != 0) return name_fail(errno, name);
        return {};
    }

    FsResult<void> make_folder(const fs::path& path, mode_t mode) override {
        TRY_PATH(sys, path);
        if (::mkdirat(AT_FDCWD, sys.c_str(), mode) != 0) return name_fail(errno, path);
        return {};
    }

    FsResult<void> remove_file(const fs::path& path) override {
        TRY_PATH(sys, path);
        if (::unlinkat(AT_FDCWD, sys.c_str(), 0) != 0) return fs_fail(errno, path);
        return {};
    }

    // Only an empty folder can be removed; its contents have to go first.
    FsResult<void> remove_folder(const fs::path& path) override {
        TRY_PATH(sys, path);
        if (::unlinkat(AT_FDCWD, sys.c_str(), AT_REMOVEDIR) != 0) return fs_fail(errno, path);
        return {};
    }

    FsResult<std::string> read_link(const fs::path& path) override {
        TRY_PATH(sys, path);
        std::string target(256, '\0');
        for (;;) {
            const ssize_t got = ::readlinkat(AT_FDCWD, sys.c_str(), target.data(), target.size());
            if (got < 0) return fs_fail(errno, path);
            // readlinkat cuts a long target without saying so, so a full buffer may be incomplete.
            // A result of 255 bytes in 256 is taken, while one of 256 is read again with 1024.
            if (static_cast<std::size_t>(got) < target.size()) {
                target.resize(static_cast<std::size_t>(got));
                return target;
            }
            target.resize(target.size() * 4);
        }
    }

    // The target is stored as text and not resolved, so a relative or dangling one is kept as
    // given.
    FsResult<void> create_symlink(const std::string& target, const fs::path& path) override {
        TRY_PATH(sys, path);
        if (::symlinkat(target.c_str(), AT_FDCWD, sys.c_str()) != 0) return name_fail(errno, path);
        return {};
    }

    // Sets the times of a link itself rather than those of its target.
    FsResult<void> set_times(const fs::path& path, const std::timespec& accessed,
                             const std::timespec& modified) override {
        TRY_PATH(sys, path);
        const std::timespec times[2] = {accessed, modified};
        if (::utimensat(AT_FDCWD, sys.c_str(), times, AT_SYMLINK_NOFOLLOW) != 0) return fs_fail(errno, path);
        return {};
    }

    // Belongs after the last write to fd, since a later write would move the modification time
    // again.
    FsResult<void> set_file_times(int fd, const std::timespec& accessed, const std::timespec& modified,
                                  const fs::path& path) override {
        const std::timespec times[2] = {accessed, modified};
        if (::futimens(fd, times) != 0) return fs_fail(errno, path);
        return {};
    }

    // Unlike the mode given at creation, this one is not reduced by the umask.
    FsResult<void> set_mode(int fd, mode_t mode, const fs::path& path) override {
        if (::fchmod(fd, mode) != 0) return fs_fail(errno, path);
        return {};
    }

    FsResult<std::uint64_t> free_space(const fs::path& path) override {
        TRY_PATH(sys, path);
        struct statvfs info{};
        if (::statvfs(sys.c_str(), &info) != 0) return fs_fail(errno, path);
        // f_bavail leaves out blocks reserved for the superuser and counts in units of f_frsize:
        // 1000 blocks of 4096 give 4096000 bytes.
        return static_cast<std::uint64_t>(info.f_bavail) * static_cast<std::uint64_t>(info.f_frsize);
    }

    // Walks relative one name at a time, opening each from its parent's descriptor with
    // O_NOFOLLOW, so no link below root is followed even if the tree changes meanwhile. Links in
    // root itself are followed. An empty relative gives root.
    FsResult<core::UniqueFd> open_folder_beneath(const fs::path& root, const fs::path& relative, bool create) override {
        TRY(core::UniqueFd folder, open_folder(root));
        fs::path reached = root;
        for (const auto& part : relative) {
            const std::string name = part.string();
            // A trailing slash yields an empty last part: "a/b/" splits into "a", "b" and "".
            if (name.empty() || name == ".") continue;
            reached /= part;
            // Refuses steps that could leave root: ".." anywhere, or an absolute path, whose first
            // part is "/".
            if (name == ".." || part.has_root_path()) return fs_fail(EXDEV, reached);
            TRY_NAME(name, reached);
            // EEXIST is accepted because the open below finds out whether the item is a folder.
            // Folders already made stay if a later step fails.
            if (create && ::mkdirat(folder.get(), name.c_str(), 0777) != 0 && errno != EEXIST)
                return name_fail(errno, reached);
            core::UniqueFd next(::openat(folder.get(), name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
            if (!next.valid()) {
                // O_DIRECTORY may answer ENOTDIR for a link: a link on the way is always ELOOP.
                const int number = errno;
                // The errno of the open was saved first, as this lookup may overwrite it.
                struct stat st{};
                const bool link = ::fstatat(folder.get(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
                                  S_ISLNK(st.st_mode);
                return fs_fail(link ? ELOOP : number, reached);
            }
            folder = std::move(next);
        }
        return folder;
    }

    // shown serves only the error text; the lookup uses folder and name.
    FsResult<ItemInfo> metadata_in(int folder, const std::string& name, const fs::path& shown) override {
        TRY_NAME(name, shown);
        struct stat st{};
        if (::fstatat(folder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return fs_fail(errno, shown);
        return item_info(st);
    }

    FsResult<core::UniqueFd> create_file_in(int folder, const std::string& name, mode_t mode,
                                            const fs::path& shown) override {
        TRY_NAME(name, shown);
        core::UniqueFd fd(::openat(folder, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode));
        if (!fd.valid()) return name_fail(errno, shown);
        return fd;
    }

    FsResult<void> rename_in(int folder, const std::string& from, const std::string& to, RenameMode mode,
                             const fs::path& shown) override {
        TRY_NAME(from, shown);
        TRY_NAME(to, shown);
        // Both names lie in the same open folder. A failure is reported against the new name, the
        // one that may be refused or taken.
        if (::renameat2(folder, from.c_str(), folder, to.c_str(), rename_flags(mode)) != 0)
            return name_fail(errno, shown.parent_path() / to);
        return {};
    }

    FsResult<void> remove_file_in(int folder, const std::string& name, const fs::path& shown) override {
        TRY_NAME(name, shown);
        if (::unlinkat(folder, name.c_str(), 0) != 0) return fs_fail(errno, shown);
        return {};
    }

private:
    // Where the kernel cannot copy between the two files (another file system type, an old kernel).
    static FsResult<std::uint64_t> plain_copy(int from, std::uint64_t from_offset, int to, std::uint64_t to_offset,
                                              std::uint64_t length, const fs::path& target) {
        // One buffer of 1 MiB per thread, reused between calls, so copies on different threads do
        // not share it.
        thread_local std::vector<char> buffer(kBounceBytes);
        std::uint64_t done = 0;
        while (done < length) {
            const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(length - done, buffer.size()));
            const ssize_t got = ::pread(from, buffer.data(), want, static_cast<off_t>(from_offset + done));
            if (got < 0) {
                if (errno == EINTR) continue;
                return fs_fail(errno, target);
            }
            // The source ended before length was reached, and the short count tells the caller so.
            if (got == 0) break;
            // A pwrite may take only part of the block, and done moves on only once all of it is
            // written. With got at 1000 and 600 taken, the next call writes 400 bytes at 600 past
            // the block's start.
            for (ssize_t written = 0; written < got;) {
                const ssize_t put = ::pwrite(to, buffer.data() + written, static_cast<std::size_t>(got - written),
                                             static_cast<off_t>(to_offset + done) + written);
                if (put < 0) {
                    if (errno == EINTR) continue;
                    return fs_fail(errno, target);
                }
                written += put;
            }
            done += static_cast<std::uint64_t>(got);
        }
        return done;
    }
};

}  // namespace

std::shared_ptr<FileSystem> linux_file_system() {
    // Built on the first call, and only once even if several threads make it together.
    static const std::shared_ptr<FileSystem> body = std::make_shared<LinuxFileSystem>();
    return body;
}

}  // namespace tervane::ops
