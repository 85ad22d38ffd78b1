/*
 * Starts one thread per folder to be watched and swaps a window's old set of watchers for the new
 * one. set_watched_paths reads the mounts, watch_window_paths filters the paths, and
 * watcher_kind_for chooses between inotify and polling. start_native and start_polling give a
 * WatchHandle that shares a stop flag with its thread. The handles end up in WindowWatchTable,
 * whose lock is held while old threads are joined.
 */
#include "browsing/folder_watch.hpp"

#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <set>

#include "browsing/inotify_source.hpp"
#include "browsing/watch_loop.hpp"
#include "dispatch/thread_spawner.hpp"
#include "tervane/core/log.hpp"

namespace tervane::desktop {
namespace {

bool is_folder(const std::string& path) {
    struct stat info{};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

core::TervaneError thread_error(std::string_view message, const core::TervaneError& cause) {
    auto error = core::new_tervane_error(core::ErrorCode::Internal, message);
    error.detail = cause.detail ? cause.detail : cause.message;
    return error;
}

core::Result<std::unique_ptr<WatchHandle>> start_native(const std::string& folder, WatchTarget target,
                                                        std::chrono::milliseconds debounce) {
    // The watch is set up on the calling thread, so its failure reaches the caller and events can
    // queue before the loop starts.
    TRY(auto source, watch_folder_with_inotify(folder));
    auto stop = std::make_shared<std::atomic<bool>>(false);
    auto thread = spawn_thread({}, "tervane-watch",
                               [source = std::shared_ptr<ChangeSource>(std::move(source)), target = std::move(target),
                                debounce, stop] { watch_loop(*source, target, debounce, *stop); });
    if (!thread) return core::fail(thread_error("Unable to start the watcher thread.", thread.error()));
    return std::make_unique<WatchHandle>(std::move(stop), std::move(*thread));
}

core::Result<std::unique_ptr<WatchHandle>> start_polling(const std::string& folder, WatchTarget target,
                                                         std::chrono::milliseconds interval) {
    auto stop = std::make_shared<std::atomic<bool>>(false);
    // Taken before the thread starts, so a change made after this function returns is compared
    // with the state from before it.
    auto first = snapshot_folder(folder);
    auto thread = spawn_thread({}, "tervane-watch-poll",
                               [folder, target = std::move(target), interval, stop, first = std::move(first)] {
                                   poll_watch_loop(folder, target, interval, *stop, first);
                               });
    if (!thread) return core::fail(thread_error("Unable to start the polling watcher thread.", thread.error()));
    return std::make_unique<WatchHandle>(std::move(stop), std::move(*thread));
}

}  // namespace

// A path for which no mount is found counts as local and gets the native watcher.
WatcherKind watcher_kind_for(std::string_view path, std::span<const MountEntry> mounts) {
    if (path.starts_with("\\\\")) return WatcherKind::polling;
    const auto* mount = mount_holding(mounts, path);
    return mount != nullptr && is_remote_file_system(mount->fs_type) ? WatcherKind::polling : WatcherKind::native;
}

WatchHandle::~WatchHandle() {
    // The flag must be set before join, which would otherwise wait for a loop that has not been
    // told to end.
    stop_->store(true);
    if (thread_.joinable()) thread_.join();
}

void WindowWatchTable::replace(const std::string& label, WatchHandles handles) {
    std::lock_guard lock(mutex_);
    auto& entry = windows_[label];
    // The new watchers already run at this point, so for a moment both sets are active and no gap
    // opens. A watcher thread must not call this table: it would wait for a lock whose holder
    // waits for that thread.
    auto previous = std::exchange(entry, std::move(handles));
    // Front to back, each stop waiting for its thread.
    for (auto& handle : previous) handle.reset();
}

void WindowWatchTable::remove(const std::string& label) {
    std::lock_guard lock(mutex_);
    const auto found = windows_.find(label);
    if (found == windows_.end()) return;
    for (auto& handle : found->second) handle.reset();
    windows_.erase(found);
}

std::map<std::string, std::size_t> WindowWatchTable::counts() const {
    std::lock_guard lock(mutex_);
    std::map<std::string, std::size_t> out;
    for (const auto& [label, handles] : windows_) out.emplace(label, handles.size());
    return out;
}

WatchTimings default_watch_timings() { return {.debounce = kWatchDebounce, .poll_interval = kPollInterval}; }

void watch_window_paths(WindowWatchTable& table, EventSink& events, const std::string& window_label,
                        const std::vector<std::string>& paths, const WatchTimings& timings,
                        std::span<const MountEntry> mounts) {
    WatchHandles handles;
    std::set<std::string_view> seen;
    // The limit counts paths looked at, not watchers: empty and repeated ones among the first 24
    // use up places.
    const auto looked_at = std::min(paths.size(), kMaxWatchedPathsPerWindow);
    for (std::size_t i = 0; i < looked_at; ++i) {
        const std::string& path = paths[i];
        if (path.empty() || !seen.insert(path).second || !is_folder(path)) continue;
        auto location = core::local_location_ref(path);
        // Checks the path held by the location before the next lines replace it with the window's
        // own text.
        const bool still_folder = is_folder(location.path);
        // The event names the folder exactly as the window passed it.
        location.path = path;
        location.display = path;
        // The thread keeps a bare pointer to events, so the sink must outlive the watchers in the
        // table.
        WatchTarget target{.location = std::move(location), .window_label = window_label, .events = &events};
        // Starts out as the failure that is logged if the second check found no folder; a start
        // below overwrites it.
        core::Result<std::unique_ptr<WatchHandle>> started = core::fail(core::with_location(
            core::new_tervane_error(core::ErrorCode::NotADirectory, "The location is not a folder."), path));
        if (still_folder) {
            started = watcher_kind_for(path, mounts) == WatcherKind::polling
                          ? start_polling(path, std::move(target), timings.poll_interval)
                          : start_native(path, std::move(target), timings.debounce);
        }
        if (!started) {
            core::log_warn(
                kWatchTarget, "could not watch folder",
                {core::log_display("error", core::error_debug_text(started.error())), core::log_path("path", path)});
            continue;
        }
        handles.push_back(std::move(*started));
    }
    // Runs even with no handles, which stops the window's earlier watchers and leaves an entry
    // with a count of 0.
    table.replace(window_label, std::move(handles));
}

void set_watched_paths(WindowWatchTable& table, EventSink& events, const std::string& window_label,
                       const std::vector<std::string>& paths) {
    const auto mounts = read_mount_table();
    watch_window_paths(table, events, window_label, paths, default_watch_timings(), mounts);
}

}  // namespace tervane::desktop
