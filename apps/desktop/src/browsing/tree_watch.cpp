/*
 * Turns changes below folder trees into messages that a reader takes one at a time with next().
 * One source decodes inotify events, one compares saved folder times and names at intervals, and
 * one asks several sources in turn; watch_trees_on_host sorts the roots by mount and picks or
 * combines them. The first two keep a queue that next() refills only once it is empty, and they do
 * that work inside the call, so nothing is noticed unless the reader keeps calling. Set-up can
 * already queue an error when the watches run out.
 */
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
#include <map>
#include <set>
#include <span>
#include <thread>
#include <unordered_map>

#include "browsing/directory_entry.hpp"
#include "browsing/folder_watch.hpp"
#include "browsing/mount_table.hpp"
#include "browsing/watch_loop.hpp"
#include "tervane/core/file_descriptor.hpp"
#include "tervane/core/io_error.hpp"

namespace tervane::desktop {
namespace {

// The last two are conditions on adding a watch, not events. With them a path that is a link or no
// longer a folder is refused, even if it was swapped after the listing that named it.
constexpr std::uint32_t kTreeEvents = IN_CREATE | IN_DELETE | IN_MODIFY | IN_ATTRIB | IN_CLOSE_WRITE | IN_MOVED_FROM |
                                      IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR | IN_DONT_FOLLOW;
// 262144 bytes hold up to 16384 events of 16 bytes without names. The buffer lives on the stack of
// read_some, so the thread calling next() needs more stack than this.
constexpr std::size_t kReadBufferBytes = 256 * 1024;

class TreeSource final : public ChangeSource {
public:
    explicit TreeSource(core::UniqueFd fd) : fd_(std::move(fd)) {}

    // Watches `folder` and every folder below it, links never followed. ENOSPC (the user's
    // watch limit) is remembered as an error for the reader.
    core::Result<void> watch_tree(const std::string& folder) {
        // The watch is added before the folder is listed. An entry made in between then shows up
        // in the listing, as an event or as both; the other order could miss it.
        const int wd = ::inotify_add_watch(fd_.get(), folder.c_str(), kTreeEvents);
        if (wd < 0) {
            // Saved first, because queueing the error below may allocate memory and change errno.
            const int cause = errno;
            if (cause == ENOSPC) error();
            return core::fail(core::error_from_io(
                core::io_error_custom(core::IoCategory::other, std::generic_category().message(cause)), folder));
        }
        // The kernel answers the same descriptor for a folder it already watches, so taking in a
        // renamed folder again replaces its old path here.
        folders_[wd] = folder;
        // Collected first and descended into after closedir, so only one directory stream is open
        // however deep the tree goes.
        std::vector<std::string> below;
        if (DIR* dir = ::opendir(folder.c_str())) {
            while (const dirent* entry = ::readdir(dir)) {
                const std::string_view name = entry->d_name;
                if (name == "." || name == "..") continue;
                if (entry->d_type == DT_DIR) {
                    below.push_back(child_path(folder, name));
                } else if (entry->d_type == DT_UNKNOWN) {
                    // Some file systems do not give the entry's type in the listing, so it is
                    // asked for here. Without following links, a link to a folder does not count
                    // as one.
                    struct stat info{};
                    if (::fstatat(::dirfd(dir), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 &&
                        S_ISDIR(info.st_mode))
                        below.push_back(child_path(folder, name));
                }
            }
            ::closedir(dir);
        }
        // A child's failure does not fail its parent: it may simply have vanished since the
        // listing. Running out of watches has already been queued as an error by the nested call.
        for (const auto& child : below) (void)watch_tree(child);
        return {};
    }

    // Queued messages are handed out without waiting. A timeout answer can come early, when a
    // signal interrupts the wait or the events read lead to no message.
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
            // The descriptor is non-blocking, so EAGAIN only means that there was nothing to read
            // after all.
            if (errno != EINTR && errno != EAGAIN) error();
            return;
        }
        for (ssize_t at = 0; at + static_cast<ssize_t>(sizeof(inotify_event)) <= got;) {
            inotify_event header;
            std::memcpy(&header, buffer.data() + at, sizeof header);
            const char* name = buffer.data() + at + sizeof(inotify_event);
            // The length counts the zero bytes that pad the name. With "a.txt" padded to 16 bytes,
            // the position moves by 16 + 16 = 32, while strnlen gives the name its real 5 bytes.
            at += static_cast<ssize_t>(sizeof(inotify_event) + header.len);
            decode(header, header.len == 0 ? std::string_view() : std::string_view(name, ::strnlen(name, header.len)));
        }
    }

    void decode(const inotify_event& header, std::string_view name) {
        // Tested before the lookup, because an overflow event belongs to no folder and carries the
        // descriptor -1, which would be dropped as unknown.
        if (header.mask & IN_Q_OVERFLOW) return error();
        const auto folder = folders_.find(header.wd);
        if (folder == folders_.end()) return;
        // The kernel has ended this watch, for instance because the folder was deleted, so its
        // descriptor no longer stands for a path.
        if (header.mask & IN_IGNORED) {
            folders_.erase(folder);
            return;
        }
        // The folder's own deletion or move is reported by its parent's watch.
        if (name.empty()) return;
        std::string path = child_path(folder->second, name);
        // For a folder moved within the tree, this also renews the stored paths of the folders
        // below it, so that their later events are reported under the new name.
        if ((header.mask & IN_ISDIR) && (header.mask & (IN_CREATE | IN_MOVED_TO))) (void)watch_tree(path);
        // Creation, deletion and change all become "modified", so the path may no longer exist
        // when the reader looks at it.
        pending_.push_back({.type = Received::Type::event,
                            .event = {.kind = DirectoryChangeKind::modified, .paths = {std::move(path)}}});
    }

    // Errors in a row say one thing: everything has to be read again.
    void error() {
        if (pending_.empty() || pending_.back().type != Received::Type::error)
            pending_.push_back({.type = Received::Type::error, .event = {}});
    }

    core::UniqueFd fd_;
    // Watch descriptor to folder path. Events carry only the descriptor and the entry's own name,
    // and decode joins the two into a full path.
    std::unordered_map<int, std::string> folders_;
    std::deque<Received> pending_;
};

}  // namespace

// All roots share one inotify descriptor, and a refused root does not stop the others. A root
// refused for lack of watches is listed in refused and also leaves an error message in the
// source's queue.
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

namespace tervane::desktop {
namespace {

// What a polled folder looked like when it was last listed; poll() compares the present state with
// it.
struct PolledFolder {
    struct timespec modified{};
    std::set<std::string> names;
};

// Tested for equality and not for order, so a time set back to an earlier one counts as a change
// too.
bool same_time(const struct timespec& a, const struct timespec& b) {
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

class PollingTreeSource final : public ChangeSource {
public:
    // The trees are read in full before the constructor returns, and nothing found then is
    // reported. The first poll is timed from before that reading, so it may already be due after a
    // long one.
    PollingTreeSource(const std::vector<std::string>& roots, std::chrono::milliseconds interval)
        : interval_(interval), next_poll_(std::chrono::steady_clock::now() + interval) {
        for (const auto& root : roots) take_in(root);
    }

    Received next(std::chrono::milliseconds timeout) override {
        if (pending_.empty()) {
            const auto now = std::chrono::steady_clock::now();
            // Sleeps no longer than the caller allows. With 1500 ms left and a timeout of 500 ms,
            // this call answers timeout and a later one does the poll. The poll itself is not cut
            // short by the timeout.
            if (now < next_poll_)
                std::this_thread::sleep_for(std::min<std::chrono::nanoseconds>(timeout, next_poll_ - now));
            if (std::chrono::steady_clock::now() >= next_poll_) {
                poll();
                // Counted from the end of the poll, so a scan slower than the interval is still
                // followed by a full pause.
                next_poll_ = std::chrono::steady_clock::now() + interval_;
            }
        }
        if (pending_.empty()) return {.type = Received::Type::timeout, .event = {}};
        auto message = std::move(pending_.front());
        pending_.pop_front();
        return message;
    }

private:
    // The folder and every folder below it, links never followed.
    void take_in(const std::string& folder) {
        // The time is read before the names. A change between the two leaves the older time on
        // record, and the next poll lists the folder again.
        struct stat info{};
        if (::lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return;
        PolledFolder state{info.st_mtim, list_names(folder)};
        // Copied because the state is moved into the map before the loop below needs the names.
        const auto names = state.names;
        folders_[folder] = std::move(state);
        for (const auto& name : names) {
            const std::string child = child_path(folder, name);
            struct stat child_info{};
            if (::lstat(child.c_str(), &child_info) == 0 && S_ISDIR(child_info.st_mode)) take_in(child);
        }
    }

    // A folder that cannot be opened gives an empty set, the same as an empty folder.
    static std::set<std::string> list_names(const std::string& folder) {
        std::set<std::string> names;
        if (DIR* dir = ::opendir(folder.c_str())) {
            while (const dirent* entry = ::readdir(dir)) {
                const std::string_view name = entry->d_name;
                if (name != "." && name != "..") names.emplace(name);
            }
            ::closedir(dir);
        }
        return names;
    }

    // The map is sorted, so the paths below a folder stand together. The added slash keeps
    // siblings out: for "/a/b" it drops "/a/b/c" but leaves "/a/bc".
    void forget_below(const std::string& folder) {
        const std::string prefix = folder + "/";
        for (auto it = folders_.lower_bound(prefix); it != folders_.end() && it->first.starts_with(prefix);)
            it = folders_.erase(it);
    }

    void report(std::string path) {
        pending_.push_back({.type = Received::Type::event,
                            .event = {.kind = DirectoryChangeKind::modified, .paths = {std::move(path)}}});
    }

    void poll() {
        // The paths are copied because the loop adds to and erases from the map. Folders taken in
        // during this pass are not visited again until the next one.
        std::vector<std::string> known;
        known.reserve(folders_.size());
        for (const auto& [folder, state] : folders_) known.push_back(folder);
        for (const auto& folder : known) {
            const auto found = folders_.find(folder);
            // A parent sorts before its children, so its turn may already have dropped this
            // folder.
            if (found == folders_.end()) continue;
            struct stat info{};
            // A vanished folder is reported through its parent, whose time moved with it.
            if (::lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
                folders_.erase(found);
                forget_below(folder);
                continue;
            }
            if (same_time(info.st_mtim, found->second.modified)) continue;
            auto names = list_names(folder);
            // Moved out before the record is overwritten. With {a, b} before and {b, c} now, a is
            // forgotten and reported, c is taken in and reported, and b is passed over.
            const auto before = std::move(found->second.names);
            found->second = {info.st_mtim, names};
            for (const auto& name : before)
                if (!names.contains(name)) {
                    const std::string child = child_path(folder, name);
                    // Nothing records whether the entry was a folder; for a file both removals
                    // simply find nothing.
                    folders_.erase(child);
                    forget_below(child);
                    report(child);
                }
            for (const auto& name : names)
                if (!before.contains(name)) {
                    const std::string child = child_path(folder, name);
                    // Returns at once for anything that is not a folder, so new files are only
                    // reported.
                    take_in(child);
                    report(child);
                }
        }
    }

    std::chrono::milliseconds interval_;
    std::chrono::steady_clock::time_point next_poll_;
    // Has to stay an ordered map: forget_below relies on its order to find a whole subtree.
    std::map<std::string, PolledFolder> folders_;
    std::deque<Received> pending_;
};

// Both kinds of roots at once: each source asked in turn without waiting, then a short sleep.
class MergedSource final : public ChangeSource {
public:
    explicit MergedSource(std::vector<std::unique_ptr<ChangeSource>> sources) : sources_(std::move(sources)) {}

    // Sources earlier in the list go first, and a later one is asked only when those before it
    // have nothing. The deadline is tested after a full round, so even a zero timeout asks each
    // source once; the short sleep can overrun it slightly.
    Received next(std::chrono::milliseconds timeout) override {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        for (;;) {
            for (auto& source : sources_)
                if (auto message = source->next(std::chrono::milliseconds(0)); message.type != Received::Type::timeout)
                    return message;
            if (std::chrono::steady_clock::now() >= deadline) return {.type = Received::Type::timeout, .event = {}};
            std::this_thread::sleep_for(kMergedSlice);
        }
    }

private:
    static constexpr std::chrono::milliseconds kMergedSlice{10};
    std::vector<std::unique_ptr<ChangeSource>> sources_;
};

// The dot matters: "fuse.sshfs" is polled by this test, while "fuseblk" does not match it and is
// left to watcher_kind_for. A root without a known mount is not polled by this test either.
bool is_polled_tree(const std::string& root, std::span<const MountEntry> mounts) {
    if (watcher_kind_for(root, mounts) == WatcherKind::polling) return true;
    const auto* mount = mount_holding(mounts, root);
    return mount != nullptr && (mount->fs_type == "fuse" || mount->fs_type.starts_with("fuse."));
}

}  // namespace

std::unique_ptr<ChangeSource> poll_trees(const std::vector<std::string>& roots, std::chrono::milliseconds interval) {
    return std::make_unique<PollingTreeSource>(roots, interval);
}

core::Result<TreeWatch> watch_trees_on_host(const std::vector<std::string>& roots) {
    const auto mounts = read_mount_table();
    std::vector<std::string> native;
    std::vector<std::string> polled;
    for (const auto& root : roots) (is_polled_tree(root, mounts) ? polled : native).push_back(root);
    if (polled.empty()) return watch_trees_with_inotify(native);
    auto polling = poll_trees(polled, kPollInterval);
    // No inotify descriptor is made here, so failing to get one cannot affect purely polled roots.
    // Polling refuses no root: each is counted as watched, even one that is not a folder.
    if (native.empty()) return TreeWatch{std::move(polling), {}, polled.size()};
    TRY(auto watch, watch_trees_with_inotify(native));
    std::vector<std::unique_ptr<ChangeSource>> sources;
    // Put first so that MergedSource asks inotify before the polled trees.
    sources.push_back(std::move(watch.source));
    sources.push_back(std::move(polling));
    watch.source = std::make_unique<MergedSource>(std::move(sources));
    watch.watched_roots += polled.size();
    return watch;
}

}  // namespace tervane::desktop
