/*
 * Reads the host's file system through statx and readdir behind the FolderSource interface.
 * HostFolderSource turns away paths holding a NUL, then either stats the path or opens a
 * HostEnumeration that owns the directory stream. The enumeration gives one entry per next() call,
 * with metadata taken by the same stat_at that serves single paths. Failed system calls come back
 * as errors made from errno.
 */
#include "browsing/folder_source.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "tervane/core/path_rules.hpp"

namespace tervane::desktop {
namespace {

// A request, not a promise: the kernel reports in stx_mask what it filled in, which is why
// metadata_of tests for the birth time.
constexpr unsigned kStatMask = STATX_TYPE | STATX_MODE | STATX_SIZE | STATX_MTIME | STATX_BTIME;

FsMetadata metadata_of(const struct statx& st) {
    FsMetadata out;
    const auto mode = static_cast<mode_t>(st.stx_mode);
    if (S_ISLNK(mode))
        out.type = FsEntryType::symlink;
    else if (S_ISDIR(mode))
        out.type = FsEntryType::folder;
    else if (S_ISREG(mode))
        out.type = FsEntryType::file;
    else
        out.type = FsEntryType::other;
    out.size = st.stx_size;
    out.modified = {static_cast<std::time_t>(st.stx_mtime.tv_sec), static_cast<long>(st.stx_mtime.tv_nsec)};
    if (st.stx_mask & STATX_BTIME)
        out.created = std::timespec{static_cast<std::time_t>(st.stx_btime.tv_sec),
                                    static_cast<long>(st.stx_btime.tv_nsec)};
    // True when no write bit is set: 0444 & 0222 is 0, while 0644 & 0222 leaves 0200. The owner
    // and the calling user play no part.
    out.read_only = (mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
    return out;
}

// A NUL would end the text the system call sees, so another file would be read.
std::optional<core::IoError> refuse_nul(const std::string& path) {
    if (path.find('\0') == std::string::npos) return std::nullopt;
    return core::io_error_custom(core::IoCategory::invalid_input, core::kPathNulMessage);
}

FsResult<FsMetadata> stat_at(int dir_fd, const char* name, bool follow_links) {
    struct statx st{};
    const int flags = AT_NO_AUTOMOUNT | (follow_links ? 0 : AT_SYMLINK_NOFOLLOW);
    if (::statx(dir_fd, name, flags, kStatMask, &st) != 0) return core::unexpected(core::io_error_from_errno(errno));
    return metadata_of(st);
}

// Owns dir_ from construction and closes it once; a copy would close the same stream twice.
class HostEnumeration final : public FolderEnumeration {
public:
    explicit HostEnumeration(DIR* dir) : dir_(dir) {}
    ~HostEnumeration() override { ::closedir(dir_); }
    HostEnumeration(const HostEnumeration&) = delete;
    HostEnumeration& operator=(const HostEnumeration&) = delete;

    std::optional<FsResult<FsEntry>> next() override {
        while (!ended_) {
            // readdir returns null both at the end and on failure and sets errno just for the
            // latter, so a value left by an earlier call must be cleared first.
            errno = 0;
            const dirent* entry = ::readdir(dir_);
            if (entry == nullptr) {
                ended_ = true;
                // A read that fails part-way counts as one bad entry, then the folder ends.
                if (errno != 0) return FsResult<FsEntry>(core::unexpected(core::io_error_from_errno(errno)));
                return std::nullopt;
            }
            if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
            auto metadata = stat_at(::dirfd(dir_), entry->d_name, false);
            // ended_ stays false, so the caller can go on to the entry after the one that failed.
            if (!metadata) return FsResult<FsEntry>(core::unexpected(std::move(metadata).error()));
            return FsResult<FsEntry>(FsEntry{entry->d_name, *metadata});
        }
        return std::nullopt;
    }

private:
    DIR* dir_;
    bool ended_ = false;
};

class HostFolderSource final : public FolderSource {
public:
    FsResult<FsMetadata> metadata(const std::string& path, bool follow_links) override {
        if (auto refused = refuse_nul(path)) return core::unexpected(std::move(*refused));
        return stat_at(AT_FDCWD, path.c_str(), follow_links);
    }
    FsResult<std::unique_ptr<FolderEnumeration>> open(const std::string& path) override {
        if (auto refused = refuse_nul(path)) return core::unexpected(std::move(*refused));
        DIR* dir = ::opendir(path.c_str());
        if (dir == nullptr) return core::unexpected(core::io_error_from_errno(errno));
        return std::unique_ptr<FolderEnumeration>(std::make_unique<HostEnumeration>(dir));
    }
};

}  // namespace

// One stateless object serves all callers; the state of a listing lives in its own
// HostEnumeration.
FolderSource& host_folder_source() {
    static HostFolderSource source;
    return source;
}

}  // namespace tervane::desktop
