/*
 * Owns file descriptors through UniqueFd, where -1 stands for none, and wraps open and write so
 * that a call interrupted by a signal is tried again.
 */
#include "tervane/core/file_descriptor.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace tervane::core {

UniqueFd& UniqueFd::operator=(UniqueFd&& other) noexcept {
    if (this != &other) {
        // The descriptor held so far would leak if it were overwritten unclosed.
        if (fd_ >= 0) ::close(fd_);
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

UniqueFd::~UniqueFd() {
    if (fd_ >= 0) ::close(fd_);
}

bool UniqueFd::close() { return ::close(std::exchange(fd_, -1)) == 0; }

bool write_all(int fd, std::string_view data) {
    while (!data.empty()) {
        const ssize_t written = ::write(fd, data.data(), data.size());
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        // write may take fewer bytes than asked, so the loop goes on with the rest.
        data.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

UniqueFd open_retrying(const std::filesystem::path& file, int flags, mode_t mode) {
    int fd;
    do fd = ::open(file.c_str(), flags, mode);
    while (fd < 0 && errno == EINTR);
    return UniqueFd(fd);
}

}  // namespace tervane::core
