/*
 * Implements the content store's file access with Linux system calls: item identity through statx,
 * and extended attributes. Each method first rejects paths the calls cannot represent, and reports
 * failure as an empty optional or false without giving the cause. Symbolic links are followed
 * throughout, so status and attributes belong to the target.
 */
#include "content/content_files.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/xattr.h>

#include <algorithm>
#include <array>
#include <cerrno>

namespace tervane::desktop {
namespace {

constexpr std::size_t kSmallValue = 4096;

// A NUL would end the text the system call sees, naming another item than the one asked about.
bool usable(const std::string& path) { return !path.empty() && path.find('\0') == std::string::npos; }

class HostContentFiles final : public ContentFiles {
public:
    std::optional<ItemStatus> status(const std::string& path) const override {
        if (!usable(path)) return std::nullopt;
        struct statx info{};
        if (::statx(AT_FDCWD, path.c_str(), AT_STATX_SYNC_AS_STAT, STATX_BASIC_STATS | STATX_BTIME, &info) != 0)
            return std::nullopt;
        ItemStatus status;
        status.device = ::makedev(info.stx_dev_major, info.stx_dev_minor);
        status.inode = info.stx_ino;
        // Not every file system records a birth time. The returned mask tells whether the field
        // was filled; otherwise `birth_ms` stays empty instead of showing a false 0.
        if (info.stx_mask & STATX_BTIME)
            status.birth_ms = info.stx_btime.tv_sec * 1000 + info.stx_btime.tv_nsec / 1'000'000;
        status.is_directory = S_ISDIR(info.stx_mode);
        return status;
    }

    std::optional<std::string> read_attribute(const std::string& path, const std::string& name,
                                              std::size_t limit) const override {
        if (!usable(path)) return std::nullopt;
        // Values are small: one call into a stack buffer, and only a longer value pays for the
        // full-sized one.
        std::array<char, kSmallValue> small;
        // An attribute that exists but is empty reads as 0 bytes and gives an empty string,
        // distinct from the nullopt of a failed read.
        ssize_t read = ::getxattr(path.c_str(), name.c_str(), small.data(), std::min(small.size(), limit));
        if (read >= 0) return std::string(small.data(), static_cast<std::size_t>(read));
        // ERANGE means the value is longer than the buffer. With a limit of 10000, a 5000-byte
        // value fails above and is read by the second call; with a limit of 4096 it is over the
        // limit, so no second call is made.
        if (errno != ERANGE || limit <= small.size()) return std::nullopt;
        std::string value(limit, '\0');
        read = ::getxattr(path.c_str(), name.c_str(), value.data(), value.size());
        if (read < 0) return std::nullopt;
        // The string was sized to the limit, so it is cut to the bytes actually read.
        value.resize(static_cast<std::size_t>(read));
        return value;
    }

    bool write_attribute(const std::string& path, const std::string& name, std::string_view bytes) const override {
        if (!usable(path)) return false;
        // Flags of 0 create the attribute or replace an existing one.
        return ::setxattr(path.c_str(), name.c_str(), bytes.data(), bytes.size(), 0) == 0;
    }
};

}  // namespace

std::shared_ptr<const ContentFiles> host_content_files() {
    static const auto files = std::make_shared<const HostContentFiles>();
    return files;
}

}  // namespace tervane::desktop
