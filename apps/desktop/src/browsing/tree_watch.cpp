#include "browsing/tree_watch.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <deque>
#include <unordered_map>

#include "browsing/directory_entry.hpp"
#include "tervane/core/file_descriptor.hpp"
#include "tervane/core/io_error.hpp"

namespace tervane::desktop {
namespace {

constexpr std::uint32_t kTreeEvents = IN_CREATE | IN_DELETE | IN_MODIFY | IN_ATTRIB | IN_CLOSE_WRITE | IN_MOVED_FROM |
                                      IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR | IN_DONT_FOLLOW;
constexpr std::size_t kReadBufferBytes = 256 * 1024;

class TreeSource final : public ChangeSource {
public:
    explicit TreeSource(core::UniqueFd fd) : fd_(std::move(fd)) {}

    // Watches `folder` and every folder below it, links never followed. ENOSPC (the user's
    // watch limit) is remembered as an error for the reader.
    core::Result<void> watch_tree(const std::string& folder) {
        const int wd = ::inotify_add_watch(fd_.get(), folder.c_str(), kTreeEvents);
        if (wd < 0) {
            const int cause = errno;
            if (cause == ENOSPC) error();
            return core::fail(core::error_from_io(
                core::io_error_custom(core::IoCategory::other, std::generic_category().message(cause)), folder));
        }
        folders_[wd] = folder;
        std::vector<std::string> below;
        if (DIR* dir = ::opendir(folder.c_str())) {
            while (const dirent* entry = ::readdir(dir)) {
                const std::string_view name = entry->d_name;
                if (name == "." || name == "..") continue;
                if (entry->d_type == DT_DIR) {
                    below.push_back(child_path(folder, name));
                } else if (entry->d_type == DT_UNKNOWN) {
                    struct stat info{};
                    if (::fstatat(::dirfd(dir), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 &&
                        S_ISDIR(info.st_mode))
                        below.push_back(child_path(folder, name));
                }
            }
            ::closedir(dir);
        }
        for (const auto& child : below) (void)watch_tree(child);
        return {};
    }

    Received next(std::chrono::milliseconds timeout) override {
        if (pending_.empty()) read_some(timeout);
        if (pending_.empty()) return {.type = Received::Type::timeout, .event = {}};
        auto message = std::move(pending_.front());
        pending_.pop_front();
        return message;
    }

private:
    void read_some(std::chrono::milliseconds timeout) {
        pollfd wanted{.fd = fd_.get(), .events = POLLIN, .revents = 0};
        const int ready = ::poll(&wanted, 1, static_cast<int>(timeout.count()));
        if (ready == 0 || (ready < 0 && errno == EINTR)) return;
        if (ready < 0) return error();
        alignas(inotify_event) std::array<char, kReadBufferBytes> buffer;
        const ssize_t got = ::read(fd_.get(), buffer.data(), buffer.size());
        if (got < 0) {
            if (errno != EINTR && errno != EAGAIN) error();
            return;
        }
        for (ssize_t at = 0; at + static_cast<ssize_t>(sizeof(inotify_event)) <= got;) {
            inotify_event header;
            std::memcpy(&header, buffer.data() + at, sizeof header);
            const char* name = buffer.data() + at + sizeof(inotify_event);
            at += static_cast<ssize_t>(sizeof(inotify_event) + header.len);
            decode(header, header.len == 0 ? std::string_view() : std::string_view(name, ::strnlen(name, header.len)));
        }
    }

    void decode(const inotify_event& header, std::string_view name) {
        if (header.mask & IN_Q_OVERFLOW) return error();
        const auto folder = folders_.find(header.wd);
        if (folder == folders_.end()) return;
        if (header.mask & IN_IGNORED) {
            folders_.erase(folder);
            return;
        }
        // The folder's own deletion or move is reported by its parent's watch.
        if (name.empty()) return;
        std::string path = child_path(folder->second, name);
        if ((header.mask & IN_ISDIR) && (header.mask & (IN_CREATE | IN_MOVED_TO))) (void)watch_tree(path);
        pending_.push_back({.type = Received::Type::event,
                            .event = {.kind = DirectoryChangeKind::modified, .paths = {std::move(path)}}});
    }

    // Errors in a row say one thing: everything has to be read again.
    void error() {
        if (pending_.empty() || pending_.back().type != Received::Type::error)
            pending_.push_back({.type = Received::Type::error, .event = {}});
    }

    core::UniqueFd fd_;
    std::unordered_map<int, std::string> folders_;
    std::deque<Received> pending_;
};

}  // namespace

core::Result<TreeWatch> watch_trees_with_inotify(const std::vector<std::string>& roots) {
    core::UniqueFd fd(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC));
    if (!fd.valid()) {
        auto error = core::new_tervane_error(core::ErrorCode::Internal, "Unable to create the filesystem watcher.");
        error.detail = std::generic_category().message(errno);
        return core::fail(std::move(error));
    }
    auto source = std::make_unique<TreeSource>(std::move(fd));
    TreeWatch watch;
    for (const auto& root : roots) {
        if (auto watched = source->watch_tree(root); !watched)
            watch.refused.emplace_back(root, std::move(watched).error());
        else
            ++watch.watched_roots;
    }
    watch.source = std::move(source);
    return watch;
}

}  // namespace tervane::desktop
