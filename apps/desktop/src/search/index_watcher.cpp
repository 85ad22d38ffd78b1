#include "search/index_watcher.hpp"

#include <sys/stat.h>

#include <algorithm>
#include <deque>
#include <future>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

#include "browsing/buffered_source.hpp"
#include "dispatch/thread_spawner.hpp"
#include "search/index_file_details.hpp"
#include "search/index_worker.hpp"
#include "tervane/core/log.hpp"
#include "tervane/search/changed_path.hpp"
#include "tervane/search/index_file_record.hpp"
#include "tervane/search/index_locations.hpp"
#include "tervane/search/index_query.hpp"
#include "tervane/search/root_scan.hpp"

namespace tervane::desktop {
namespace {

// The paths applied, each key once, in the order they were applied.
class ChangedList {
public:
    void add(const std::string& path) {
        if (keys_.insert(search::index_path_key(path)).second) paths_.push_back(path);
    }
    bool empty() const { return paths_.empty(); }
    core::json::Value to_json() const {
        core::json::Value array = core::json::Value::array();
        for (const auto& path : paths_) array.push_back(path);
        return array;
    }

private:
    std::set<std::string> keys_;
    std::vector<std::string> paths_;
};

// What a batch reads once: the settings, the locations and the content store's tags and comments.
struct BatchContext {
    Settings settings;
    std::vector<search::IndexLocation> locations;
    std::vector<std::string> skip_keys;
    search::RootScanHooks hooks;
};

const search::IndexLocation* location_of(const BatchContext& batch, const std::string& key) {
    for (const auto& location : batch.locations)
        if (location.enabled && location.exists && search::key_within(key, search::index_path_key(location.path)))
            return &location;
    return nullptr;
}

// The full scan keeps dot entries and excluded names out, at any depth; so does a change, for
// itself and every folder between it and its location.
bool kept_out(const std::string& path, const search::IndexLocation& location, const Settings& settings) {
    std::string current = path;
    const std::string root_key = search::index_path_key(location.path);
    while (search::index_path_key(current) != root_key && current.size() > location.path.size()) {
        const std::string name = search::path_file_name(current);
        if (name.starts_with('.')) return true;
        if (search::is_excluded(current, name, settings.search.exclusion_patterns)) return true;
        current = search::path_parent_folder(current);
    }
    return false;
}

// Files of one batch are written in chunks of the largest batch a scan may write: each commit
// rewrites the same pages of the table and its indexes and adds a full-text segment to merge, so
// a burst of new files costs far less in few commits than in many. Their details are asked for a
// chunk at once, as the scan asks for a folder's. A chunk's details are read and its rows written
// on threads of their own while the next chunks' paths are examined, each step taking the chunks
// in turn; every other change waits until the last chunk is in (`finish`), so the index sees the
// batch's changes in its order.
class FileWrites {
public:
    FileWrites(SearchService& service, const BatchContext& batch, ChangedList& changed)
        : service_(service), batch_(batch), changed_(changed) {}
    FileWrites(const FileWrites&) = delete;
    FileWrites& operator=(const FileWrites&) = delete;
    ~FileWrites() {
        for (const auto& chunk : pending_) chunk.wait();
    }

    void add(const std::string& path, std::string location_key) {
        auto entry = search::changed_entry(path);
        if (!entry) return;
        chunk_.entries.push_back(std::move(*entry));
        chunk_.location_keys.push_back(std::move(location_key));
        if (chunk_.entries.size() >= search::kMaxScanBatch) submit();
    }

    // Every file added so far is written, and listed as changed, when this returns.
    void finish() {
        submit();
        while (!pending_.empty()) collect_oldest();
    }

private:
    struct Chunk {
        std::vector<search::ScanEntry> entries;
        std::vector<std::string> location_keys;
    };
    using Records = std::vector<search::IndexFileRecord>;
    using Paths = std::vector<std::string>;  // a written chunk's paths; none when its write failed

    // Chunks in flight at most: enough to keep both steps busy, few enough to bound what waits.
    static constexpr std::size_t kChunksInFlight = 3;

    void submit() {
        if (chunk_.entries.empty()) return;
        while (pending_.size() >= kChunksInFlight) collect_oldest();
        auto prepared = std::async(std::launch::async, [this, chunk = std::move(chunk_), before = prepared_]() {
                            if (before.valid()) before.wait();
                            return records_of(chunk);
                        }).share();
        auto written = std::async(std::launch::async, [this, prepared, before = written_]() {
                           const Records& records = prepared.get();
                           if (before.valid()) before.wait();
                           Paths paths;
                           if (records.empty() ||
                               !search::write_index_batch(*service_.index(), records, service_.clock()))
                               return paths;
                           paths.reserve(records.size());
                           for (const auto& record : records) paths.push_back(record.path);
                           return paths;
                       }).share();
        chunk_ = {};
        prepared_ = prepared;
        written_ = written;
        pending_.push_back(std::move(written));
    }

    Records records_of(const Chunk& chunk) const {
        auto details = batch_.hooks.details(chunk.entries);
        details.resize(chunk.entries.size());
        Records records;
        for (std::size_t i = 0; i < chunk.entries.size(); ++i) {
            if (details[i].hidden) continue;
            auto record = search::changed_file_record(chunk.entries[i].path, chunk.location_keys[i],
                                                      std::move(details[i]), batch_.hooks,
                                                      batch_.settings.search.content_indexing);
            if (record) records.push_back(std::move(*record));
        }
        return records;
    }

    void collect_oldest() {
        for (const auto& path : pending_.front().get()) changed_.add(path);
        pending_.pop_front();
        if (pending_.empty()) {
            prepared_ = {};
            written_ = {};
        }
    }

    SearchService& service_;
    const BatchContext& batch_;
    ChangedList& changed_;
    Chunk chunk_;
    std::shared_future<Records> prepared_;  // the last chunk's, which the next one's details wait for
    std::shared_future<Paths> written_;     // the same for the writes
    std::deque<std::shared_future<Paths>> pending_;
};

void apply_path(SearchService& service, const BatchContext& batch, const std::string& path, ChangedList& changed,
                FileWrites& files) {
    auto& index = *service.index();
    const std::string key = search::index_path_key(path);
    const auto* location = location_of(batch, key);
    if (location == nullptr) return;
    for (const auto& skip : batch.skip_keys)
        if (search::key_within(key, skip)) return;
    if (kept_out(path, *location, batch.settings)) return;
    // A link gets no row, as in the full scan, and is never followed: one to "/" inside a location
    // would have the whole file system rescanned under its name.
    struct stat info{};
    if (::lstat(path.c_str(), &info) != 0 || S_ISLNK(info.st_mode)) {
        files.finish();
        changed.add(path);
        (void)search::remove_index_rows_under(index, key);
        return;
    }
    if (S_ISDIR(info.st_mode)) {
        files.finish();
        auto options = build_scan_options(service, path, location->path, batch.settings);
        auto hooks = batch.hooks;
        hooks.report_progress = [](const search::RootScanProgress&) {};
        hooks.should_stop = [] { return false; };
        if (search::scan_index_root(index, options, hooks, service.clock()).indexed > 0) changed.add(path);
        return;
    }
    files.add(path, search::index_path_key(location->path));
}

// One batch whose paths are applied; its last chunks may still be being written, so that the
// next batch's window passes meanwhile.
class AppliedBatch {
public:
    AppliedBatch(SearchService& service, const std::set<std::string>& paths)
        : service_(service), files_(service, batch_, changed_) {
        batch_.settings = service.settings() ? service.settings()->snapshot() : default_settings();
        batch_.locations = search::list_index_locations(*service.index(), search::LocationFileCount::skipped);
        for (const auto& folder : build_scan_options(service, "", "", batch_.settings).skip_folders)
            batch_.skip_keys.push_back(search::index_path_key(folder));
        set_file_hooks(batch_.hooks, service.content(), service.clock());
        for (const auto& path : paths) apply_path(service, batch_, path, changed_, files_);
    }

    // Waits until every write is in, then announces what changed.
    void complete() {
        files_.finish();
        if (changed_.empty()) return;
        core::json::Value extra = core::json::Value::object();
        extra["paths"] = changed_.to_json();
        emit_index_updated(service_, "changed", std::move(extra));
    }

private:
    SearchService& service_;
    BatchContext batch_;
    ChangedList changed_;
    FileWrites files_;
};

}  // namespace

void apply_index_changes(SearchService& service, const std::set<std::string>& paths) {
    AppliedBatch(service, paths).complete();
}

void index_events_loop(ChangeSource& source, const std::atomic<bool>& stop, SearchService& service) {
    // The last batch applied, until its writes are in and it is announced: that happens when the
    // watcher idles or after the next window, before anything of the next batch is decided.
    std::unique_ptr<AppliedBatch> writing;
    const auto settle = [&writing] {
        if (writing) writing->complete();
        writing.reset();
    };
    while (!stop.load()) {
        auto first = source.next(kIndexEventsReceiveTimeout);
        if (first.type == Received::Type::closed) break;
        if (first.type == Received::Type::timeout) {
            settle();
            continue;
        }
        bool lost = first.type == Received::Type::error;
        std::set<std::string> batch(first.event.paths.begin(), first.event.paths.end());
        // The window does not move with later reports: a burst is one pass over each path.
        const auto deadline = std::chrono::steady_clock::now() + service.intervals().change_window;
        for (auto now = std::chrono::steady_clock::now(); now < deadline; now = std::chrono::steady_clock::now()) {
            auto more = source.next(std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now) +
                                    std::chrono::milliseconds(1));
            if (more.type == Received::Type::event)
                batch.insert(more.event.paths.begin(), more.event.paths.end());
            else if (more.type == Received::Type::error)
                lost = true;
            else if (more.type == Received::Type::closed)
                break;
        }
        settle();
        if (stop.load()) return;
        // The full job that lost events need covers the batch too.
        if (lost) {
            core::log_warn(kSearchServiceTarget, kIndexEventsLostWarning);
            if (!service.paused().load()) queue_index_job(service, IndexJob{});
            continue;
        }
        if (batch.empty() || service.paused().load()) continue;
        const Settings settings = service.settings() ? service.settings()->snapshot() : default_settings();
        if (!settings.search.index_locations_enabled) continue;
        if (service.indexing().load()) {
            queue_index_job(service, IndexJob{});
            continue;
        }
        writing = std::make_unique<AppliedBatch>(service, batch);
    }
    settle();
}

void start_index_watcher(SearchService& service) {
    stop_index_watcher(service);
    const Settings settings = service.settings() ? service.settings()->snapshot() : default_settings();
    if (!settings.search.index_locations_enabled) return;
    std::vector<std::string> roots;
    for (const auto& location : search::list_index_locations(*service.index(), search::LocationFileCount::skipped))
        if (location.enabled && location.exists) roots.push_back(location.path);
    if (roots.empty()) return;
    auto watch = service.watch_trees()(roots);
    if (!watch) {
        core::log_warn(kSearchServiceTarget, "could not create index watcher",
                       {core::log_display("error", core::error_debug_text(watch.error()))});
        return;
    }
    for (const auto& [path, error] : watch->refused)
        core::log_warn(kSearchServiceTarget, "could not watch indexed root",
                       {core::log_display("error", core::error_debug_text(error)), core::log_display("path", path)});
    if (watch->watched_roots == 0) return;
    // Read on its own thread, so that a burst larger than the kernel's queue is not lost while
    // a batch is written.
    auto buffered = buffer_changes(std::move(watch->source), kIndexQueueThread);
    if (!buffered) {
        core::log_warn(kSearchServiceTarget, "could not spawn index queue thread",
                       {core::log_display("error", buffered.error().message)});
        return;
    }
    auto handle = std::make_unique<IndexWatcherHandle>();
    handle->source = std::move(buffered).value();
    handle->stop = std::make_shared<std::atomic<bool>>(false);
    auto thread = spawn_thread({}, kIndexEventsThread, [source = handle->source.get(), stop = handle->stop, &service] {
        index_events_loop(*source, *stop, service);
    });
    if (!thread) {
        core::log_warn(kSearchServiceTarget, "could not spawn index event thread",
                       {core::log_display("error", thread.error().message)});
        return;
    }
    handle->thread = std::move(thread).value();
    service.watcher().replace(std::move(handle));
}

void stop_index_watcher(SearchService& service) {
    auto handle = service.watcher().with(
        [](std::unique_ptr<IndexWatcherHandle>& slot) { return std::exchange(slot, nullptr); });
    if (!handle) return;
    handle->stop->store(true);
    if (handle->thread.joinable()) handle->thread.join();
}

}  // namespace tervane::desktop
