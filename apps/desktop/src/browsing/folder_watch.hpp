#pragma once
// The folder watchers of each window: one thread per watched folder, started by
// set_watched_paths and stopped when the window's list is replaced or removed.

#include <atomic>
#include <cstddef>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "browsing/mount_table.hpp"
#include "dispatch/event_hub.hpp"
#include "tervane/core/error.hpp"

namespace tervane::desktop {

// A window shows at most this many folders worth watching at once; later paths are ignored.
inline constexpr std::size_t kMaxWatchedPathsPerWindow = 24;
inline constexpr std::string_view kWatchTarget = "tervane_desktop_lib::folder_watch";

enum class WatcherKind { native, polling };

// Polled: a path that begins with two backslashes (a network path in Windows form), or a folder
// on a file system served by another machine, whose changes inotify never sees. Native otherwise.
WatcherKind watcher_kind_for(std::string_view path, std::span<const MountEntry> mounts);

// One watcher thread. Dropping the handle sets its stop flag and waits for the thread to end.
class WatchHandle {
public:
    WatchHandle(std::shared_ptr<std::atomic<bool>> stop, std::thread thread)
        : stop_(std::move(stop)), thread_(std::move(thread)) {}
    WatchHandle(const WatchHandle&) = delete;
    WatchHandle& operator=(const WatchHandle&) = delete;
    ~WatchHandle();

private:
    std::shared_ptr<std::atomic<bool>> stop_;
    std::thread thread_;
};

using WatchHandles = std::vector<std::unique_ptr<WatchHandle>>;

// Window label to the watchers of that window's last set_watched_paths.
class WindowWatchTable {
public:
    // Stores the new list under the label and stops the window's previous watchers, in order,
    // each waiting for its thread, under the table's lock.
    void replace(const std::string& label, WatchHandles handles);
    // Removes the label's entry and stops its watchers.
    void remove(const std::string& label);
    // Labels with an entry, and how many watchers each has.
    std::map<std::string, std::size_t> counts() const;

private:
    mutable std::mutex mutex_;
    std::map<std::string, WatchHandles> windows_;
};

// Intervals the tests shorten.
struct WatchTimings {
    std::chrono::milliseconds debounce;
    std::chrono::milliseconds poll_interval;
};
WatchTimings default_watch_timings();

// Watches the first kMaxWatchedPathsPerWindow paths that are not empty, not repeated and name an
// existing folder (links followed), and reports their changes to the windows with the label. A
// folder that cannot be watched is logged and left out; the command itself never fails.
void watch_window_paths(WindowWatchTable& table, EventSink& events, const std::string& window_label,
                        const std::vector<std::string>& paths, const WatchTimings& timings,
                        std::span<const MountEntry> mounts);

// The command: watch_window_paths with the program's intervals and this process's mounts.
void set_watched_paths(WindowWatchTable& table, EventSink& events, const std::string& window_label,
                       const std::vector<std::string>& paths);

}  // namespace tervane::desktop
