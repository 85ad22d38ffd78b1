#include "file_info/file_attributes.hpp"

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <vector>

#include "file_info/dos_attributes.hpp"
#include "tervane/core/file_descriptor.hpp"
#include "tervane/core/io_error.hpp"
#include "tervane/core/json_record_codec.hpp"

namespace tervane::core::json {
template struct Codec<desktop::FileAttributes>;
template struct Codec<desktop::FileAttributesPatch>;
}  // namespace tervane::core::json

namespace tervane::desktop {

namespace {

constexpr std::uint32_t kWordReadOnly = 0x1, kWordHidden = 0x2, kWordSystem = 0x4, kWordArchive = 0x20;
constexpr std::uint32_t kWordNormal = 0x80;
constexpr mode_t kWriteBits = 0222, kExecuteBits = 0111;
constexpr std::uint32_t kSystemFlags = kImmutableFlag | kAppendOnlyFlag;
constexpr std::uint32_t kDosArchive = 0x20;

std::uint32_t with_bit(std::uint32_t word, std::uint32_t bit, std::optional<bool> on) {
    if (!on) return word;
    return *on ? word | bit : word & ~bit;
}

std::string name_of_user(uid_t uid) {
    std::vector<char> buffer(16384);
    struct passwd entry{};
    struct passwd* found = nullptr;
    if (::getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) == 0 && found) return found->pw_name;
    return std::to_string(uid);
}

std::string name_of_group(gid_t gid) {
    std::vector<char> buffer(16384);
    struct group entry{};
    struct group* found = nullptr;
    if (::getgrgid_r(gid, &entry, buffer.data(), buffer.size(), &found) == 0 && found) return found->gr_name;
    return std::to_string(gid);
}

bool has_leading_dot(const std::string& path) {
    const auto name = std::filesystem::path(path).filename().string();
    return name.starts_with('.');
}

// Flags are read only from regular files and folders, opened without following a link and
// without waiting; anything else has none.
core::UniqueFd open_for_flags(const std::string& path, const struct stat& info) {
    if (!S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode)) return core::UniqueFd();
    core::UniqueFd fd = core::open_retrying(path, O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY);
    struct stat opened{};
    if (!fd.valid() || ::fstat(fd.get(), &opened) != 0 || opened.st_ino != info.st_ino || opened.st_dev != info.st_dev)
        return core::UniqueFd();
    return fd;
}

FileAttributes attributes_of(const std::string& path, const struct stat& info, const InodeFlags& flags) {
    FileAttributes result;
    const mode_t mode = info.st_mode;
    result.read_only = (mode & kWriteBits) == 0;
    result.hidden = has_leading_dot(path);
    result.executable = S_ISREG(mode) && (mode & kExecuteBits) != 0;
    result.mode = static_cast<std::uint32_t>(mode & kModeBits);
    result.owner = name_of_user(info.st_uid);
    result.group = name_of_group(info.st_gid);
    result.archive = false;
    if (S_ISLNK(mode)) return result;
    if (const auto dos = dos_attributes_where_kept(path)) {
        result.read_only = (*dos & kDosReadOnly) != 0;
        result.hidden = (*dos & kDosHidden) != 0;
        result.system = (*dos & kDosSystem) != 0;
        result.archive = (*dos & kDosArchive) != 0;
        return result;
    }
    const auto fd = open_for_flags(path, info);
    if (!fd.valid()) return result;
    if (const auto inode = flags.get(fd.get())) {
        result.system = (*inode & kSystemFlags) != 0;
        result.archive = (*inode & kNoDumpFlag) == 0;
    }
    return result;
}

core::TervaneError unsupported(std::string_view message, const std::string& path) {
    auto error = core::new_tervane_error(core::ErrorCode::ProviderUnsupported, message);
    error.location = path;
    return error;
}

core::Result<struct stat> lstat_of(const std::string& path) {
    struct stat info{};
    if (::lstat(path.c_str(), &info) != 0) return core::fail(core::error_from_errno(errno, path));
    return info;
}

mode_t patched_mode(mode_t current, const FileAttributesPatch& patch, bool regular) {
    mode_t mode = patch.mode ? static_cast<mode_t>(*patch.mode) : current & kModeBits;
    if (patch.read_only) mode = *patch.read_only ? mode & ~kWriteBits : mode | S_IWUSR;
    if (patch.executable && regular) {
        // x where r is: u+x for u+r, g+x for g+r, o+x for o+r.
        mode = *patch.executable ? mode | ((mode & 0444) >> 2) : mode & ~kExecuteBits;
    }
    return mode;
}

std::uint32_t patched_flags(std::uint32_t current, const FileAttributesPatch& patch) {
    std::uint32_t flags = current;
    if (patch.system) flags = *patch.system ? flags | kImmutableFlag : flags & ~kSystemFlags;
    if (patch.archive) flags = *patch.archive ? flags & ~kNoDumpFlag : flags | kNoDumpFlag;
    return flags;
}

core::Result<void> change_mode(int fd, mode_t mode, const std::string& path) {
    if (::fchmod(fd, mode) != 0) return core::fail(core::error_from_errno(errno, path));
    return {};
}

core::TervaneError at_path(core::TervaneError error, const std::string& path) {
    if (!error.location) error.location = path;
    return error;
}

core::Result<void> located(core::Result<void> result, const std::string& path) {
    if (!result) return core::fail(at_path(std::move(result).error(), path));
    return result;
}

// The mode and the flags together: whichever order lets both through (an immutable file takes no
// chmod), and the first undone when the second fails.
core::Result<void> write_mode_and_flags(int fd, const std::string& path, mode_t old_mode, mode_t new_mode,
                                        std::optional<std::uint32_t> old_flags, std::optional<std::uint32_t> new_flags,
                                        const InodeFlags& flags) {
    const bool mode_changes = old_mode != new_mode;
    const bool flags_change = old_flags && new_flags && *old_flags != *new_flags;
    if (!flags_change) return mode_changes ? change_mode(fd, new_mode, path) : core::Result<void>{};
    const bool frozen = (*old_flags & kSystemFlags) != 0;
    if (frozen) {
        TRY_VOID(located(flags.set(fd, *new_flags), path));
        if (!mode_changes) return {};
        auto moded = change_mode(fd, new_mode, path);
        if (!moded) (void)flags.set(fd, *old_flags);
        return moded;
    }
    if (mode_changes) TRY_VOID(change_mode(fd, new_mode, path));
    auto flagged = located(flags.set(fd, *new_flags), path);
    if (!flagged && mode_changes) (void)::fchmod(fd, old_mode);
    return flagged;
}

core::Result<void> update_on_fat(const std::string& path, std::uint32_t dos, const FileAttributesPatch& patch) {
    std::uint32_t bits = with_bit(dos, kDosReadOnly, patch.read_only);
    bits = with_bit(bits, kDosHidden, patch.hidden);
    bits = with_bit(bits, kDosSystem, patch.system);
    bits = with_bit(bits, kDosArchive, patch.archive);
    return set_dos_attributes_where_kept(path, bits);
}

}  // namespace

FileAttributes attributes_from_word(std::uint32_t word, std::optional<std::string> owner) {
    FileAttributes result;
    result.read_only = (word & kWordReadOnly) != 0;
    result.hidden = (word & kWordHidden) != 0;
    result.system = (word & kWordSystem) != 0;
    result.archive = (word & kWordArchive) != 0;
    result.owner = std::move(owner);
    return result;
}

std::uint32_t patched_attribute_word(std::uint32_t word, const FileAttributesPatch& patch) {
    word = with_bit(word, kWordReadOnly, patch.read_only);
    word = with_bit(word, kWordHidden, patch.hidden);
    word = with_bit(word, kWordSystem, patch.system);
    return with_bit(word, kWordArchive, patch.archive);
}

std::uint32_t attribute_word_to_write(std::uint32_t word) { return word == 0 ? kWordNormal : word; }

FileAttributes read_file_attributes(const std::string& path, const InodeFlags& flags) {
    struct stat info{};
    if (::lstat(path.c_str(), &info) != 0) return {};
    return attributes_of(path, info, flags);
}

core::Result<FileAttributes> update_file_attributes_with(const std::string& path, const FileAttributesPatch& patch,
                                                         const InodeFlags& flags) {
    TRY(const auto info, lstat_of(path));
    if (patch.empty()) return read_file_attributes(path, flags);
    if (patch.mode && *patch.mode > kModeBits) {
        auto error = core::new_tervane_error(core::ErrorCode::InvalidInput, "The mode must be at most 07777.");
        error.location = path;
        return core::fail(std::move(error));
    }
    if (S_ISLNK(info.st_mode)) return core::fail(unsupported("The attributes of a link cannot be changed.", path));
    if (const auto dos = dos_attributes_where_kept(path)) {
        TRY_VOID(update_on_fat(path, *dos, patch));
        return read_file_attributes(path, flags);
    }
    if (patch.hidden && *patch.hidden != has_leading_dot(path))
        return core::fail(unsupported("An item is hidden by a name that starts with a dot: rename it.", path));
    const bool regular = S_ISREG(info.st_mode);
    if (patch.executable && !regular)
        return core::fail(unsupported("Only a regular file can be made executable.", path));
    const auto fd = open_for_flags(path, info);
    if (!fd.valid()) {
        if (patch.system || patch.archive || patch.mode || patch.read_only)
            return core::fail(unsupported("This item is neither a regular file nor a folder.", path));
        return read_file_attributes(path, flags);
    }
    std::optional<std::uint32_t> old_flags, new_flags;
    if (patch.system || patch.archive) {
        auto current = flags.get(fd.get());
        if (!current) return core::fail(at_path(std::move(current).error(), path));
        old_flags = *current;
        new_flags = patched_flags(*current, patch);
    }
    const mode_t old_mode = info.st_mode & kModeBits;
    TRY_VOID(write_mode_and_flags(fd.get(), path, old_mode, patched_mode(info.st_mode, patch, regular), old_flags,
                                  new_flags, flags));
    return read_file_attributes(path, flags);
}

core::Result<FileAttributes> update_file_attributes(const std::string& path, const FileAttributesPatch& patch) {
    return update_file_attributes_with(path, patch, host_inode_flags());
}

}  // namespace tervane::desktop
