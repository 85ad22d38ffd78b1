/*
 * Turns file system activity into directory-changed events, by one of two thread bodies. One
 * blocks on a ChangeSource, gathers a burst into a batch and emits it once; the other compares
 * folder listings taken an interval apart. Both hand their result to the same emitter and share
 * just the stop flag with their owner, reading it between bounded waits.
 */
#include "browsing/watch_loop.hpp"

#include <algorithm>
#include <thread>
#include <utility>

namespace tervane::desktop {
namespace {

using Clock = std::chrono::steady_clock;

void append_new(std::vector<std::string>& paths, std::vector<std::string> more) {
    for (auto& path : more)
        if (std::find(paths.begin(), paths.end(), path) == paths.end()) paths.push_back(std::move(path));
}

// Sleeps one interval in steps, leaving early once `stop` is set.
void wait_interval(std::chrono::milliseconds interval, const std::atomic<bool>& stop) {
    // Counts requested sleep, not measured time. An interval of 250 ms sleeps 100, 100 and 50 ms,
    // after which the count stands at 300 and ends the loop.
    std::chrono::milliseconds counted{0};
    while (counted < interval && !stop.load()) {
        std::this_thread::sleep_for(std::min(kPollSleepStep, interval - counted));
        counted += kPollSleepStep;
    }
}

}  // namespace

void emit_directory_changed(const WatchTarget& target, DirectoryChangeKind kind, std::vector<std::string> paths) {
    if (target.events == nullptr) return;
    emit_event(*target.events, kDirectoryChangedEvent, target.window_label,
               DirectoryChange{.location = target.location, .kind = kind, .paths = std::move(paths)});
}

void watch_loop(ChangeSource& source, const WatchTarget& target, std::chrono::milliseconds debounce,
                const std::atomic<bool>& stop) {
    if (debounce.count() == 0) debounce = kDefaultWatchDebounce;
    while (!stop.load()) {
        auto first = source.next(kWatchReceiveTimeout);
        if (first.type == Received::Type::timeout) continue;
        if (first.type == Received::Type::closed) return;
        if (first.type == Received::Type::error) {
            emit_directory_changed(target, DirectoryChangeKind::overflow, {});
            continue;
        }
        auto kind = first.event.kind;
        auto paths = std::move(first.event.paths);
        const auto deadline = Clock::now() + debounce;
        while (true) {
            // The cast drops fractions, so with less than 1 ms left this is 0 and the batch ends
            // instead of asking the source for a zero wait.
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            if (left.count() <= 0) break;
            auto next = source.next(left);
            // A close ends just the batch: the paths gathered so far are still emitted below
            // before the outer loop asks the source again.
            if (next.type == Received::Type::timeout || next.type == Received::Type::closed) break;
            if (next.type == Received::Type::error) {
                kind = DirectoryChangeKind::overflow;
                continue;
            }
            kind = merge_change_kind(kind, next.event.kind);
            append_new(paths, std::move(next.event.paths));
        }
        // Sorting makes the order of the emitted paths independent of the order in which the
        // changes arrived.
        std::sort(paths.begin(), paths.end());
        emit_directory_changed(target, kind, std::move(paths));
    }
}

void poll_watch_loop(const std::string& folder, const WatchTarget& target, std::chrono::milliseconds interval,
                     const std::atomic<bool>& stop, std::optional<FolderSnapshot> last) {
    while (!stop.load()) {
        wait_interval(interval, stop);
        if (stop.load()) return;
        auto now = snapshot_folder(folder);
        if (!now || !last) {
            emit_directory_changed(target, DirectoryChangeKind::overflow, {});
        } else if (*now != *last) {
            emit_directory_changed(target, DirectoryChangeKind::modified, changed_paths(folder, *last, *now));
        }
        // A failed listing is stored too. It leaves no baseline, so the next good listing has
        // nothing to be compared with.
        last = std::move(now);
    }
}

}  // namespace tervane::desktop
