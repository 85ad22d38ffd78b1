/*
 * Reads and writes the inode flags of an open descriptor with one ioctl each, and sends the errno
 * of a failed call through one mapping shared by both.
 */
#include "file_info/inode_flags.hpp"

#include <linux/fs.h>
#include <sys/ioctl.h>

#include <cerrno>

#include "tervane/core/io_error.hpp"

namespace tervane::desktop {

namespace {

core::TervaneError flag_error(int error) {
    // These four mean the file system or kernel does not offer the request, which is told apart
    // from a refusal: EPERM is not among them and goes to the general errno mapping below.
    if (error == ENOTTY || error == EOPNOTSUPP || error == EINVAL || error == ENOSYS)
        return core::new_tervane_error(core::ErrorCode::ProviderUnsupported,
                                       "This file system keeps no system or archive flag.");
    return core::error_from_errno(error);
}

class HostInodeFlags final : public InodeFlags {
public:
    core::Result<std::uint32_t> get(int fd) const override {
        int flags = 0;
        if (::ioctl(fd, FS_IOC_GETFLAGS, &flags) != 0) return core::fail(flag_error(errno));
        return static_cast<std::uint32_t>(flags);
    }
    core::Result<void> set(int fd, std::uint32_t flags) const override {
        int value = static_cast<int>(flags);
        if (::ioctl(fd, FS_IOC_SETFLAGS, &value) != 0) return core::fail(flag_error(errno));
        return {};
    }
};

}  // namespace

const InodeFlags& host_inode_flags() {
    static const HostInodeFlags flags;
    return flags;
}

}  // namespace tervane::desktop
