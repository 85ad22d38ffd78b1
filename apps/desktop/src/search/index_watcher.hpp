#pragma once
// Keeping the index current between full jobs: the thread tervane-index-events takes the tree
// notifier's reports below the enabled locations, gathers them for a short window, and writes,
// rescans or removes each changed path; while the worker runs a job it queues one full job
// instead. Applied changes are announced as index-updated "changed".

#include <atomic>
#include <chrono>
#include <set>
#include <string>
#include <string_view>

#include "browsing/change_source.hpp"
#include "search/search_service.hpp"

namespace tervane::desktop {

inline constexpr std::string_view kIndexEventsThread = "tervane-index-events";
// Takes the notifier's reports into memory as they come.
inline constexpr std::string_view kIndexQueueThread = "tervane-index-queue";
// How late the thread sees its stop flag at most while idle.
inline constexpr std::chrono::milliseconds kIndexEventsReceiveTimeout{120};
// An overflowed queue or no watches left: only a full job repairs what was missed.
inline constexpr std::string_view kIndexEventsLostWarning = "index watcher lost events; a full index job follows";

// Stops any running watcher, then watches every enabled, existing location while location
// indexing is on. Failures are logged; the service then watches what it could.
void start_index_watcher(SearchService& service);
// Takes the handle out, then stops and joins its thread; nothing when none runs.
void stop_index_watcher(SearchService& service);

// One gathered batch, applied path by path on the calling thread.
void apply_index_changes(SearchService& service, const std::set<std::string>& paths);

// The body of tervane-index-events.
void index_events_loop(ChangeSource& source, const std::atomic<bool>& stop, SearchService& service);

}  // namespace tervane::desktop
