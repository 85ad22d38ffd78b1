#include "tervane/core/regular_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>

#include "tervane/core/io_error.hpp"

namespace tervane::core {
namespace {

constexpr std::string_view kNotRegular = "not a regular file";

TervaneError not_regular(const std::filesystem::path& file) {
    return error_from_io(io_error_custom(IoCategory::invalid_input, kNotRegular), file.string());
}

}  // namespace

Result<UniqueFd> open_regular_file(const std::filesystem::path& file, int flags, mode_t mode) {
    UniqueFd fd = open_retrying(file, flags | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, mode);
    if (!fd.valid()) {
        const int error = errno;
        // A FIFO without a reader (opened for writing), a socket or a device without its driver:
        // never a regular file.
        if (error == ENXIO || error == ENODEV) return fail(not_regular(file));
        return fail(error_from_errno(error, file.string()));
    }
    struct stat info{};
    if (::fstat(fd.get(), &info) != 0) return fail(error_from_errno(errno, file.string()));
    if (!S_ISREG(info.st_mode)) return fail(not_regular(file));
    const int status = ::fcntl(fd.get(), F_GETFL);
    if (status < 0 || ::fcntl(fd.get(), F_SETFL, status & ~O_NONBLOCK) != 0)
        return fail(error_from_errno(errno, file.string()));
    return fd;
}

Result<void> refuse_non_regular_file(const std::filesystem::path& file) {
    struct stat info{};
    if (::stat(file.c_str(), &info) != 0) return {};
    if (!S_ISREG(info.st_mode)) return fail(not_regular(file));
    return {};
}

}  // namespace tervane::core
