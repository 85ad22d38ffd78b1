/*
 * Uses flock on a file beside the journal to tell a lone instance from one that starts beside
 * others. acquire tries for the exclusive lock without waiting and otherwise waits for a shared
 * one.
 */
#include "operations/instance_lock.hpp"

#include <fcntl.h>
#include <sys/file.h>

#include <cerrno>

#include "operations/journal_db.hpp"

namespace tervane::desktop {
namespace {

// A signal can interrupt the wait, so EINTR tries again; other errors are returned.
int lock_retrying(int fd, int operation) {
    int result = 0;
    do {
        result = ::flock(fd, operation);
    } while (result != 0 && errno == EINTR);
    return result;
}

}  // namespace

JournalInstanceLock JournalInstanceLock::acquire(const std::filesystem::path& config_dir) {
    JournalInstanceLock lock;
    const std::filesystem::path path = config_dir / kInstanceLockFileName;
    // O_CLOEXEC keeps programs started later from inheriting the descriptor and holding the lock
    // on.
    lock.fd_ = core::UniqueFd(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
    if (!lock.fd_.valid()) {
        lock.sole_ = true;
        return lock;
    }
    if (lock_retrying(lock.fd_.get(), LOCK_EX | LOCK_NB) == 0) {
        lock.sole_ = true;
        return lock;
    }
    // Another instance holds it; the wait lasts at most as long as that instance's recovery.
    (void)lock_retrying(lock.fd_.get(), LOCK_SH);
    return lock;
}

// sole() still answers true afterwards.
void JournalInstanceLock::share() {
    if (fd_.valid() && sole_) (void)lock_retrying(fd_.get(), LOCK_SH);
}

}  // namespace tervane::desktop
