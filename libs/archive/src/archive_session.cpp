#include "tervane/archive/archive_session.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <string>
#include <system_error>
#include <utility>

#include "tervane/core/io_error.hpp"

namespace tervane::archive {
namespace {

namespace fs = std::filesystem;

constexpr mode_t kLockFileMode = 0600;

std::optional<std::int64_t> modified_ms_of(const fs::path& entry) {
    struct stat info{};
    if (::lstat(entry.c_str(), &info) != 0) return std::nullopt;
    return static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1000 + info.st_mtim.tv_nsec / 1'000'000;
}

bool is_real_folder(const fs::path& entry) {
    std::error_code ec;
    return fs::symlink_status(entry, ec).type() == fs::file_type::directory;
}

// Removes a stale folder unless another instance holds its lock; the lock is held during the
// removal so that no instance can take the folder up meanwhile.
void remove_unless_held(const fs::path& folder) {
    const core::UniqueFd lock = core::open_retrying(folder / kSessionLockName, O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    // Held by a running instance, or the lock cannot be judged: keep it.
    if (lock.valid() && ::flock(lock.get(), LOCK_EX | LOCK_NB) != 0) return;
    std::error_code ignored;
    fs::remove_all(folder, ignored);
}

}  // namespace

core::Result<SessionLock> SessionLock::acquire(const fs::path& session_folder) {
    const auto path = session_folder / kSessionLockName;
    core::UniqueFd fd = core::open_retrying(path, O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, kLockFileMode);
    if (!fd.valid()) return core::unexpected(core::error_from_errno(errno, path.string()));
    if (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0)
        return core::unexpected(core::error_from_errno(errno, path.string()));
    return SessionLock(std::move(fd));
}

fs::path archive_session_folder(const fs::path& cache_dir, std::int64_t pid, std::int64_t now_ms) {
    return cache_dir / kArchiveTempFolder / ("session-" + std::to_string(pid) + "-" + std::to_string(now_ms));
}

void clean_archive_temp(const fs::path& cache_dir, const core::Clock& clock) {
    const std::int64_t now = clock.now_epoch_ms();
    // Advanced with an error code: a listing that fails part-way ends the tidy-up instead of
    // throwing out of the start-up.
    std::error_code listing;
    for (fs::directory_iterator it(cache_dir / kArchiveTempFolder, listing), end; !listing && it != end;
         it.increment(listing)) {
        const auto& entry = it->path();
        const auto modified = modified_ms_of(entry);
        // A time in the future is not old.
        if (!modified || now - *modified < kArchiveTempMaxAgeMs) continue;
        if (is_real_folder(entry)) {
            remove_unless_held(entry);
        } else {
            std::error_code ignored;
            fs::remove(entry, ignored);
        }
    }
}

}  // namespace tervane::archive
