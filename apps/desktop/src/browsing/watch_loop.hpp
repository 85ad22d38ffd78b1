#pragma once
// The bodies of the two watcher threads. Both end soon after `stop` is set.

#include <atomic>
#include <chrono>
#include <optional>
#include <string>

#include "browsing/change_source.hpp"
#include "browsing/folder_snapshot.hpp"
#include "dispatch/event_hub.hpp"
#include "tervane/core/location.hpp"

namespace tervane::desktop {

// The native watcher debounces 150 ms; a zero debounce means the loop's own 120 ms.
inline constexpr std::chrono::milliseconds kWatchDebounce{150};
inline constexpr std::chrono::milliseconds kDefaultWatchDebounce{120};
// How long an idle native watcher waits before it looks at its stop flag again.
inline constexpr std::chrono::milliseconds kWatchReceiveTimeout{80};
inline constexpr std::chrono::milliseconds kPollInterval{2000};
// How long a waiting polling watcher sleeps before it looks at its stop flag again.
inline constexpr std::chrono::milliseconds kPollSleepStep{100};

// Whom a watcher's events go to: the windows carrying the label, about the watched location.
struct WatchTarget {
    core::LocationRef location;
    std::string window_label;
    EventSink* events = nullptr;
};

void emit_directory_changed(const WatchTarget& target, DirectoryChangeKind kind, std::vector<std::string> paths);

// Merges what arrives within `debounce` of a first event into one event (the window does not
// move with later events); an error makes the batch, or an event of its own, an overflow. Ends
// when the source closes or `stop` is set.
void watch_loop(ChangeSource& source, const WatchTarget& target, std::chrono::milliseconds debounce,
                const std::atomic<bool>& stop);

// Lists the folder every `interval` and reports what differs from the last listing as one
// `modified` event; a folder that cannot be listed, and the first listing after that, give
// `overflow` without paths. `last` is the listing taken when the watcher started.
void poll_watch_loop(const std::string& folder, const WatchTarget& target, std::chrono::milliseconds interval,
                     const std::atomic<bool>& stop, std::optional<FolderSnapshot> last);

}  // namespace tervane::desktop
