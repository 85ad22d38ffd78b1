#include "file_info/dos_attributes.hpp"

#include <fcntl.h>
#include <linux/magic.h>
#include <linux/msdos_fs.h>
#include <sys/ioctl.h>
#include <sys/statfs.h>

#include <cerrno>

#include "tervane/core/file_descriptor.hpp"
#include "tervane/core/io_error.hpp"

namespace tervane::desktop {

namespace {

constexpr std::uint32_t kDosDirectory = 0x10;

// Opened without following a link and without waiting; only on FAT.
core::UniqueFd open_on_fat(const std::string& path) {
    core::UniqueFd fd = core::open_retrying(path, O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY);
    if (!fd.valid()) return fd;
    struct statfs volume{};
    if (::fstatfs(fd.get(), &volume) != 0 || volume.f_type != MSDOS_SUPER_MAGIC) return core::UniqueFd();
    return fd;
}

}  // namespace

std::optional<std::uint32_t> dos_attributes_where_kept(const std::string& path) {
    const auto fd = open_on_fat(path);
    if (!fd.valid()) return std::nullopt;
    std::uint32_t bits = 0;
    if (::ioctl(fd.get(), FAT_IOCTL_GET_ATTRIBUTES, &bits) != 0) return std::nullopt;
    return bits;
}

core::Result<void> set_dos_attributes_where_kept(const std::string& path, std::uint32_t bits) {
    const auto fd = open_on_fat(path);
    if (!fd.valid()) return {};
    std::uint32_t current = 0;
    if (::ioctl(fd.get(), FAT_IOCTL_GET_ATTRIBUTES, &current) != 0)
        return core::fail(core::error_from_errno(errno, path));
    std::uint32_t wanted = (bits & ~kDosDirectory) | (current & kDosDirectory);
    if (::ioctl(fd.get(), FAT_IOCTL_SET_ATTRIBUTES, &wanted) != 0)
        return core::fail(core::error_from_errno(errno, path));
    return {};
}

}  // namespace tervane::desktop
