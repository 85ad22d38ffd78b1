#pragma once
// A POSIX file descriptor owned by one object, and the write and open loops every caller needs.

#include <sys/types.h>

#include <filesystem>
#include <string_view>
#include <utility>

namespace tervane::core {

class UniqueFd {
public:
    explicit UniqueFd(int fd = -1) : fd_(fd) {}
    UniqueFd(UniqueFd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    UniqueFd& operator=(UniqueFd&& other) noexcept;
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;
    ~UniqueFd();

    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }
    int release() { return std::exchange(fd_, -1); }
    // Closes now and reports the delayed write errors that a close in the destructor would drop.
    bool close();

private:
    int fd_;
};

// Writes every byte, retrying interrupted and partial writes; false (errno set) on failure.
bool write_all(int fd, std::string_view data);

// open(2), retried while a signal interrupts it.
UniqueFd open_retrying(const std::filesystem::path& file, int flags, mode_t mode = 0);

}  // namespace tervane::core
