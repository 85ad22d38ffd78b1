/*
 * Turns inotify records for one folder into a stream of change messages. watch_folder_with_inotify
 * opens the descriptor and adds the watch, and InotifySource::next hands out one queued message
 * per call, polling for more when the queue is empty. read_some splits a read into records, and
 * decode turns a record into a queued event, an error or the closed state. The queue has no lock,
 * so next must not be called from two threads at once.
 */
#include "browsing/inotify_source.hpp"

#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <deque>

#include "browsing/directory_entry.hpp"
#include "tervane/core/file_descriptor.hpp"
#include "tervane/core/io_error.hpp"

namespace tervane::desktop {
namespace {

// IN_ONLYDIR is a flag and not an event: with it, adding the watch fails if the path is not a
// folder.
constexpr std::uint32_t kWatchedEvents = IN_CREATE | IN_DELETE | IN_MODIFY | IN_ATTRIB | IN_CLOSE_WRITE |
                                         IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;
// Room for many events per read; the kernel queues the rest (and reports an overflow past its
// own limit).
constexpr std::size_t kReadBufferBytes = 64 * 1024;

class InotifySource final : public ChangeSource {
public:
    InotifySource(core::UniqueFd fd, std::string folder) : fd_(std::move(fd)), folder_(std::move(folder)) {}

    Received next(std::chrono::milliseconds timeout) override {
        // Queued messages go first, so events read before the watch ended are still delivered and
        // closed is reported after them.
        if (pending_.empty() && !closed_) read_some(timeout);
        if (pending_.empty()) return {.type = closed_ ? Received::Type::closed : Received::Type::timeout, .event = {}};
        auto message = std::move(pending_.front());
        pending_.pop_front();
        return message;
    }

private:
    void read_some(std::chrono::milliseconds timeout) {
        pollfd wanted{.fd = fd_.get(), .events = POLLIN, .revents = 0};
        const int ready = ::poll(&wanted, 1, static_cast<int>(timeout.count()));
        // A signal cuts the wait short and looks like a timeout to the caller, so a timeout may
        // come early.
        if (ready == 0 || (ready < 0 && errno == EINTR)) return;
        if (ready < 0) return error();
        alignas(inotify_event) std::array<char, kReadBufferBytes> buffer;
        const ssize_t got = ::read(fd_.get(), buffer.data(), buffer.size());
        if (got < 0) {
            if (errno != EINTR && errno != EAGAIN) error();
            return;
        }
        // Records vary in length: a 16-byte header plus len bytes of name padded with NULs. For
        // a.txt with len 16 the next record starts 32 bytes on, and strnlen cuts the name to 5
        // characters.
        for (ssize_t at = 0; at + static_cast<ssize_t>(sizeof(inotify_event)) <= got;) {
            inotify_event header;
            std::memcpy(&header, buffer.data() + at, sizeof header);
            const char* name = buffer.data() + at + sizeof(inotify_event);
            at += static_cast<ssize_t>(sizeof(inotify_event) + header.len);
            decode(header.mask,
                   header.len == 0 ? std::string_view() : std::string_view(name, ::strnlen(name, header.len)));
        }
    }

    void decode(std::uint32_t mask, std::string_view name) {
        // Checked first, since the kernel has dropped events and this record names no entry.
        if (mask & IN_Q_OVERFLOW) return error();
        // The watch is gone (the folder was deleted or unmounted): nothing more will come.
        if (mask & IN_IGNORED) {
            closed_ = true;
            return;
        }
        std::string path = name.empty() ? folder_ : child_path(folder_, name);
        pending_.push_back(
            {.type = Received::Type::event, .event = {.kind = kind_of_inotify_mask(mask), .paths = {std::move(path)}}});
    }

    void error() { pending_.push_back({.type = Received::Type::error, .event = {}}); }

    core::UniqueFd fd_;
    std::string folder_;
    std::deque<Received> pending_;
    bool closed_ = false;
};

}  // namespace

DirectoryChangeKind kind_of_inotify_mask(std::uint32_t mask) {
    using Kind = DirectoryChangeKind;
    // Bits may be combined, so the order decides: changes to the folder itself win, and extra bits
    // such as IN_ISDIR do not matter.
    if (mask & (IN_Q_OVERFLOW | IN_DELETE_SELF | IN_MOVE_SELF | IN_UNMOUNT)) return Kind::overflow;
    if (mask & IN_CREATE) return Kind::created;
    if (mask & IN_DELETE) return Kind::removed;
    if (mask & (IN_MOVED_FROM | IN_MOVED_TO)) return Kind::renamed;
    if (mask & (IN_MODIFY | IN_ATTRIB | IN_CLOSE_WRITE)) return Kind::modified;
    return Kind::overflow;
}

core::Result<std::unique_ptr<ChangeSource>> watch_folder_with_inotify(const std::string& folder) {
    // Non-blocking, so a read that finds nothing returns EAGAIN instead of holding the thread past
    // its timeout.
    core::UniqueFd fd(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC));
    if (!fd.valid()) {
        auto error = core::new_tervane_error(core::ErrorCode::Internal, "Unable to create the filesystem watcher.");
        error.detail = std::generic_category().message(errno);
        return core::fail(std::move(error));
    }
    if (::inotify_add_watch(fd.get(), folder.c_str(), kWatchedEvents) < 0) {
        // Saved at once, as later calls may change errno.
        const int cause = errno;
        return core::fail(core::error_from_io(
            core::io_error_custom(core::IoCategory::other, std::generic_category().message(cause)), folder));
    }
    return std::unique_ptr<ChangeSource>(std::make_unique<InotifySource>(std::move(fd), folder));
}

}  // namespace tervane::desktop
