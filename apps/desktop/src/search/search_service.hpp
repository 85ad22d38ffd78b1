#pragma once
// The search service as the application state builds it around the index database: copies of
// the folders, the settings and content stores it reads, and the search settings it last
// applied. Its index worker, watcher and reconcile thread start later, from the setup step.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "browsing/tree_watch.hpp"
#include "content/content_store.hpp"
#include "dispatch/cancellation_registry.hpp"
#include "dispatch/event_hub.hpp"
#include "search/index_records.hpp"
#include "settings/settings_record.hpp"
#include "settings/settings_store.hpp"
#include "tervane/core/app_directories.hpp"
#include "tervane/core/clock.hpp"
#include "tervane/core/environment.hpp"
#include "tervane/core/guarded.hpp"
#include "tervane/search/index_store.hpp"

namespace tervane::desktop {

inline constexpr std::string_view kSearchServiceTarget = "tervane_desktop_lib::search_service";
inline constexpr std::string_view kIndexRebuiltWarning = "search index database was corrupt and has been rebuilt";
inline constexpr std::string_view kIndexUnavailableWarning =
    "search index database unavailable; using in-memory fallback";

// The part of the settings the search service acts on.
struct SearchSettingsSnapshot {
    std::vector<std::string> indexed_locations;
    std::vector<std::string> exclusion_patterns;
    bool content_indexing = false;
    bool index_locations_enabled = true;
    bool battery_aware = false;

    bool operator==(const SearchSettingsSnapshot&) const = default;
};

SearchSettingsSnapshot search_settings_snapshot(const Settings& settings);

// The channel of the index worker: jobs in arrival order until it is closed.
class IndexJobChannel {
public:
    void send(IndexJob job);
    // Blocks for the next job; none once closed.
    std::optional<IndexJob> receive();
    // Every job waiting now, without blocking.
    std::vector<IndexJob> drain();
    void close();

private:
    std::mutex mutex_;
    std::condition_variable ready_;
    std::deque<IndexJob> jobs_;
    bool closed_ = false;
};

// The intervals of the background threads; tests shorten them.
struct IndexIntervals {
    std::chrono::milliseconds change_window{350};  // a batch of changes gathers this long
    std::chrono::milliseconds reconcile{900'000};  // between the periodic full jobs
};

// How the watcher asks for tree watches: the host's inotify, or a scripted source in tests.
using TreeWatchStarter = std::function<core::Result<TreeWatch>(const std::vector<std::string>& roots)>;

// The running change watcher: dropping the source ends the watches.
struct IndexWatcherHandle {
    std::unique_ptr<ChangeSource> source;
    std::shared_ptr<std::atomic<bool>> stop;
    std::thread thread;
};

// The flags of the searches in flight, by request id. The search service keeps its own, so a
// search and a listing stream that happen to share an id never cancel each other.
class RunningSearches : public CancellationRegistry {};

class SearchService {
public:
    SearchService(core::AppDirectories dirs, std::shared_ptr<search::IndexStore> index,
                  std::shared_ptr<SettingsStore> settings, std::shared_ptr<ContentStore> content,
                  std::shared_ptr<const core::Clock> clock = core::system_clock(),
                  std::shared_ptr<RunningSearches> running = std::make_shared<RunningSearches>())
        : dirs_(std::move(dirs)),
          index_(std::move(index)),
          settings_(std::move(settings)),
          content_(std::move(content)),
          clock_(std::move(clock)),
          running_(std::move(running)) {}

    const core::AppDirectories& dirs() const { return dirs_; }
    const std::shared_ptr<search::IndexStore>& index() const { return index_; }
    const std::shared_ptr<SettingsStore>& settings() const { return settings_; }
    const std::shared_ptr<ContentStore>& content() const { return content_; }
    const core::Clock& clock() const { return *clock_; }
    const std::shared_ptr<RunningSearches>& running() const { return running_; }
    // Indexing paused by the user.
    std::atomic<bool>& paused() { return paused_; }

    // Stops the watcher and the reconcile thread, then the worker: a running scan ends at its next
    // check, the threads are joined.
    ~SearchService();
    SearchService(const SearchService&) = delete;
    SearchService& operator=(const SearchService&) = delete;

    // Where index events go; none until the setup step attaches the program's sink. The sink
    // must outlive the service or be detached first.
    void attach_events(EventSink* sink) { events_.replace(sink); }
    EventSink* events() const { return events_.snapshot(); }
    // True while the worker runs a job.
    std::atomic<bool>& indexing() { return indexing_; }
    core::Guarded<std::optional<IndexProgress>>& last_progress() { return last_progress_; }
    // The running job's flag; none between jobs.
    core::Guarded<CancelFlag>& job_cancel() { return job_cancel_; }
    // Set by the first job sent; the worker thread lives from then on.
    std::atomic<bool>& worker_started() { return worker_started_; }
    IndexJobChannel& jobs() { return jobs_; }
    std::thread& worker_thread() { return worker_; }

    // The search settings last applied; none until the first.
    core::SharedGuarded<std::optional<SearchSettingsSnapshot>>& applied_settings() { return applied_; }
    // Set once, by whoever starts the reconcile thread first.
    std::atomic<bool>& reconcile_started() { return reconcile_started_; }
    std::thread& reconcile_thread() { return reconcile_; }
    // Sleeps up to `interval`; false once the service is going away.
    bool reconcile_wait(std::chrono::milliseconds interval);

    // Set by tests before anything starts.
    IndexIntervals& intervals() { return intervals_; }
    TreeWatchStarter& watch_trees() { return watch_trees_; }
    // The running change watcher; none while nothing is watched.
    core::Guarded<std::unique_ptr<IndexWatcherHandle>>& watcher() { return watcher_; }

private:
    core::AppDirectories dirs_;
    std::shared_ptr<search::IndexStore> index_;
    std::shared_ptr<SettingsStore> settings_;
    std::shared_ptr<ContentStore> content_;
    std::shared_ptr<const core::Clock> clock_;
    std::shared_ptr<RunningSearches> running_;
    std::atomic<bool> paused_{false};
    core::Guarded<EventSink*> events_{nullptr};
    std::atomic<bool> indexing_{false};
    core::Guarded<std::optional<IndexProgress>> last_progress_;
    core::Guarded<CancelFlag> job_cancel_;
    std::atomic<bool> worker_started_{false};
    IndexJobChannel jobs_;
    std::thread worker_;
    core::SharedGuarded<std::optional<SearchSettingsSnapshot>> applied_;
    std::atomic<bool> reconcile_started_{false};
    std::thread reconcile_;
    std::mutex reconcile_mutex_;
    std::condition_variable reconcile_wake_;
    bool closing_ = false;
    IndexIntervals intervals_;
    TreeWatchStarter watch_trees_ = watch_trees_on_host;
    core::Guarded<std::unique_ptr<IndexWatcherHandle>> watcher_;
};

// Logs what opening the index had to do: the rebuild of a damaged file, or the in-memory index of
// a run that could not use the file.
void log_index_open_outcome(const search::IndexStore& index);

// The folders that `indexedLocations` names: "home" in any ASCII case stands for the home folder,
// entries that come out empty are dropped, and only existing folders remain.
std::vector<std::string> resolve_indexed_folders(const std::vector<std::string>& entries,
                                                 const core::Environment& environment);

// Makes the index's locations equal to the folders named, by key: others go with their files,
// missing ones are added.
void sync_index_locations(SearchService& service, const std::vector<std::string>& entries,
                          const core::Environment& environment, const core::Clock& clock);

// The XDG pictures folder (user-dirs.dirs, else $HOME/Pictures); none without a home folder.
std::optional<std::string> pictures_folder(const core::Environment& environment);

// On the first start fills the locations from the settings (then marks them initialised); on later
// starts keeps them in step. Adds the pictures folder as the default gallery source when there is
// none yet.
void init_index_locations(SearchService& service, const Settings& settings, const core::Environment& environment,
                          const core::Clock& clock);

}  // namespace tervane::desktop
