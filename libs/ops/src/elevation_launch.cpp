/*
 * Starts a program without waiting for it and lets the owner ask later whether it has ended. ended
 * polls and remembers the status, and the destructor hands a child that was not yet reaped to a
 * background thread, so dropping the object neither blocks nor kills the program.
 */
#include "tervane/ops/elevation_launch.hpp"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <thread>
#include <utility>

#include "tervane/core/io_error.hpp"

extern char** environ;

namespace tervane::ops {

core::Result<LaunchedProgram> LaunchedProgram::start(const std::vector<std::string>& arguments) {
    if (arguments.empty()) return core::fail(core::ErrorCode::InvalidInput, "No program to start.");
    std::vector<char*> argv;
    argv.reserve(arguments.size() + 1);
    // argv only borrows the strings, which must outlive the spawn call.
    for (const auto& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    // posix_spawnp returns its error number instead of setting errno.
    if (const int failed = ::posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ); failed != 0)
        return core::fail(core::error_from_errno(failed, arguments[0]));
    return LaunchedProgram(pid);
}

LaunchedProgram::LaunchedProgram(LaunchedProgram&& other) noexcept
    : pid_(std::exchange(other.pid_, -1)), status_(other.status_) {}

// A moved-from object has pid -1 and leaves the child to its new owner.
LaunchedProgram::~LaunchedProgram() {
    if (pid_ < 0 || status_) return;
    try {
        std::thread([pid = pid_] {
            int status = 0;
            while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
            }
        }).detach();
    } catch (...) {
        // Without a thread the ended program stays a zombie until this process ends.
    }
}

// Returns the raw wait status, so exit code 1 reads as 256 on Linux. Once stored, it is never
// asked for again, since a reaped pid may be reused.
std::optional<int> LaunchedProgram::ended() {
    if (status_ || pid_ < 0) return status_;
    int status = 0;
    pid_t got = 0;
    do {
        got = ::waitpid(pid_, &status, WNOHANG);
    } while (got < 0 && errno == EINTR);
    if (got == pid_) status_ = status;
    // Reaped elsewhere: it has ended, how is unknown.
    if (got < 0 && errno == ECHILD) status_ = 0;
    return status_;
}

}  // namespace tervane::ops
