/*
 * Runs index jobs one after another on a single worker thread. queue_index_job sends them through
 * a channel, and the loop merges whatever waited into one run, which scans each location, removes
 * the rows of vanished files and stamps the scan time. A run shares its state through the service:
 * the indexing flag, which the watcher reads, the cancel flag, which a settings change may set,
 * and the last progress, which the status returns.
 */
#include "search/index_worker.hpp"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <system_error>

#include "dispatch/thread_spawner.hpp"
#include "search/index_file_details.hpp"
#include "search/index_settings.hpp"
#include "search/index_watcher.hpp"
#include "tervane/core/log.hpp"
#include "tervane/search/index_file_record.hpp"
#include "tervane/search/index_locations.hpp"

namespace tervane::desktop {
namespace {

namespace fs = std::filesystem;

void index_worker_loop(SearchService& service) {
    while (auto job = service.jobs().receive()) {
        // Jobs that piled up during the last run become one: a full job followed by two scoped
        // ones costs a single full scan.
        const IndexJob merged = merge_index_jobs(std::move(*job), service.jobs().drain());
        run_index_job(service, merged);
    }
}

// A missing file counts as 0, which is normal for a write-ahead log that does not exist at the
// moment.
std::uint64_t file_size_or_zero(const fs::path& path) {
    std::error_code ignored;
    const auto size = fs::file_size(path, ignored);
    return ignored ? 0 : size;
}

bool is_existing_folder(const std::string& path) {
    std::error_code ignored;
    return fs::is_directory(path, ignored);
}

// The rows of the location the scan did not see, with their full-text rows, in one transaction;
// any failure leaves them for the next run.
void remove_stale_rows(search::IndexStore& index, const std::string& location_key, const search::PathKeySet& seen) {
    auto locked = index.lock();
    auto& db = locked.db();
    // Every seen key has a row of the location: as many rows as keys means none is stale, which
    // counting tells from the location's index alone, without reading each row's key.
    if (const auto rows = db.query_text("SELECT COUNT(*) FROM files WHERE location_key = ?1", location_key);
        rows && rows->value_or(std::string()) == std::to_string(seen.size()))
        return;
    // The ids are gathered first and the select ends with its block, so no row is deleted under an
    // open cursor. With 120 rows and 118 seen keys that all have rows, two ids land here.
    std::vector<std::int64_t> stale;
    {
        auto select = db.prepare("SELECT id, path_key FROM files WHERE location_key = ?1");
        if (!select || !select->bind(1, location_key)) return;
        for (;;) {
            auto row = select->step();
            // A failed step gives up before anything is deleted; an empty row, tested next, is the
            // normal end.
            if (!row) return;
            if (!*row) break;
            if (!seen.contains(select->column_text(1))) stale.push_back(select->column_int64(0));
        }
    }
    if (stale.empty()) return;
    auto tx = core::sqlite::Transaction::begin(db, core::sqlite::TransactionMode::deferred);
    if (!tx) return;
    for (const auto id : stale) {
        search::delete_fts_row(db, id, index.fts_available());
        // Returning here skips the commit, so a partly deleted set is not kept.
        if (!db.run("DELETE FROM files WHERE id = ?1", id)) return;
    }
    (void)tx->commit();
}

// Tags and comments from the content store, read once for the root.
search::RootScanHooks scan_hooks(SearchService& service, const std::string& location_path, const CancelFlag& cancel) {
    search::RootScanHooks hooks;
    set_file_hooks(hooks, service.content(), service.clock());
    hooks.report_progress = [&service, location_path](const search::RootScanProgress& report) {
        // A cancelled scan is reported as done too, since no more progress follows for this
        // location.
        const bool done = report.phase == search::kScanDone || report.phase == search::kScanCancelled;
        publish_index_progress(service, {location_path, std::string(report.phase), report.scanned, report.indexed,
                                         report.current_path, done});
    };
    // Asked during the scan, so a pause or a cancel takes effect in the middle of a location. The
    // flag is captured by value and stays valid for as long as the hooks do.
    hooks.should_stop = [&service, cancel] { return cancel->load() || service.paused().load(); };
    return hooks;
}

// One location of a job: scanned, its vanished rows removed, stamped. A stop leaves its rows and
// its last scan time as they were.
bool index_location(SearchService& service, const search::IndexLocation& location, const Settings& settings,
                    const CancelFlag& cancel) {
    auto& index = *service.index();
    // A folder that is gone, such as an unplugged drive, keeps its rows and only gets an error.
    // The result is true, so the job moves on to the next location.
    if (!is_existing_folder(location.path)) {
        search::set_location_error(index, location.path, std::string(kFolderNotAvailable));
        return true;
    }
    auto options = build_scan_options(service, location.path, location.path, settings);
    options.names_before_rows = true;
    const auto hooks = scan_hooks(service, location.path, cancel);
    const bool indexes_dropped = search::drop_secondary_indexes_if_empty(index);
    const auto outcome = search::scan_index_root(index, options, hooks, service.clock());
    // Must come before the return for a cancelled scan, or a first scan that was stopped would
    // leave the tables without these indexes.
    if (indexes_dropped) search::build_secondary_indexes(index);
    if (outcome.cancelled) return false;
    // An index that could not take the scan keeps the rows and the stamp of the last good one.
    if (outcome.write_error) {
        search::set_location_error(index, location.path, outcome.write_error->message);
        return true;
    }
    // Needs a complete scan: after a stopped or failed one, files not reached would be missing
    // from the seen keys and lose their rows.
    remove_stale_rows(index, options.location_key, outcome.seen_keys);
    {
        auto locked = index.lock();
        (void)locked->run("UPDATE locations SET last_indexed_at = ?1, last_error = NULL WHERE path_key = ?2",
                          service.clock().now_epoch_ms(), options.location_key);
    }
    search::set_location_error(index, location.path, std::nullopt);
    return true;
}

bool in_scope(const IndexJob& job, const search::IndexLocation& location) {
    // An absent scope takes every location, while an empty list takes none.
    if (!job.scope) return true;
    const std::string key = search::index_path_key(location.path);
    return std::ranges::any_of(*job.scope,
                               [&](const std::string& path) { return search::index_path_key(path) == key; });
}

}  // namespace

void IndexJobChannel::send(IndexJob job) {
    {
        std::lock_guard lock(mutex_);
        // A job sent after close is dropped.
        if (closed_) return;
        jobs_.push_back(std::move(job));
    }
    ready_.notify_one();
}

std::optional<IndexJob> IndexJobChannel::receive() {
    std::unique_lock lock(mutex_);
    ready_.wait(lock, [&] { return closed_ || !jobs_.empty(); });
    // Closing wins over waiting jobs: with two still queued, the receiver gets nothing and the
    // worker loop ends.
    if (closed_) return std::nullopt;
    IndexJob job = std::move(jobs_.front());
    jobs_.pop_front();
    return job;
}

// Does not wait; the result is empty when nothing is queued.
std::vector<IndexJob> IndexJobChannel::drain() {
    std::lock_guard lock(mutex_);
    std::vector<IndexJob> waiting(std::make_move_iterator(jobs_.begin()), std::make_move_iterator(jobs_.end()));
    jobs_.clear();
    return waiting;
}

void IndexJobChannel::close() {
    {
        std::lock_guard lock(mutex_);
        closed_ = true;
    }
    // The flag is set under the mutex, so a receiver cannot miss it between testing the condition
    // and going to sleep.
    ready_.notify_all();
}

void queue_index_job(SearchService& service, IndexJob job) {
    // The worker thread starts with the first job. The exchange lets one caller spawn it even when
    // several queue at once.
    if (!service.worker_started().exchange(true)) {
        auto thread = spawn_thread({}, kIndexWorkerThread, [&service] { index_worker_loop(service); });
        if (!thread) {
            core::log_error(kSearchServiceTarget, "could not spawn index worker thread",
                            {core::log_display("error", thread.error().message)});
            // This job is lost, but the next one queued tries to start the thread again.
            service.worker_started() = false;
            return;
        }
        service.worker_thread() = std::move(thread).value();
    }
    service.jobs().send(std::move(job));
}

void run_index_job(SearchService& service, const IndexJob& job) {
    // While this is true, the watcher queues a full job instead of applying its batch beside the
    // scan.
    service.indexing() = true;
    const Settings settings = service.settings() ? service.settings()->snapshot() : default_settings();
    if (settings.search.index_locations_enabled) {
        auto& index = *service.index();
        if (job.rebuild)
            if (auto cleared = search::clear_index_tables(index); !cleared)
                core::log_warn(kSearchServiceTarget, "could not clear index for rebuild",
                               {core::log_display("error", core::error_debug_text(cleared.error()))});
        // Each run has its own flag, so a cancel aimed at an earlier job cannot stop this one.
        auto cancel = std::make_shared<std::atomic<bool>>(false);
        service.job_cancel().replace(cancel);
        for (const auto& location : search::list_index_locations(index, search::LocationFileCount::skipped)) {
            if (!in_scope(job, location) || !location.enabled) continue;
            if (service.paused().load() || cancel->load()) break;
            if (!index_location(service, location, settings, cancel)) break;
        }
        service.job_cancel().replace(nullptr);
        // Also sent after a stopped run, which may already have written rows.
        emit_index_updated(service, "reindex");
    }
    // Lowered before the idle report, so a status requested in answer to it no longer says
    // indexing.
    service.indexing() = false;
    publish_index_progress(service, {"", std::string(kIdlePhase), 0, 0, "", true});
}

// The root may lie below the location: when the watcher rescans /a/b inside location /a, the rows
// still carry the key of /a.
search::RootScanOptions build_scan_options(const SearchService& service, const std::string& root,
                                           const std::string& location_path, const Settings& settings) {
    search::RootScanOptions options;
    options.root = root;
    options.location_key = search::index_path_key(location_path);
    options.exclusion_patterns = settings.search.exclusion_patterns;
    const auto& dirs = service.dirs();
    for (const auto* folder : {&dirs.config, &dirs.data, &dirs.cache, &dirs.logs})
        if (!folder->empty()) options.skip_folders.push_back(folder->string());
    options.batch_size = search::kIndexWorkerBatch;
    options.content_indexing = settings.search.content_indexing;
    options.battery_aware = settings.search.battery_aware;
    return options;
}

IndexStatus build_index_status(SearchService& service) {
    const Settings settings = service.settings() ? service.settings()->snapshot() : default_settings();
    auto& index = *service.index();
    IndexStatus status;
    const auto counts = search::count_index_rows(index);
    status.file_count = counts.files;
    status.content_count = counts.with_content;
    status.folder_count = counts.folders;
    status.locations = search::list_index_locations(index);
    // Location indexing switched off is shown as paused too.
    status.paused = service.paused().load() || !settings.search.index_locations_enabled;
    // Read once, so the locations and the overall flag in one status agree even if a job ends
    // meanwhile.
    const bool indexing = service.indexing().load();
    for (auto& location : status.locations) {
        // Other states, such as an unavailable folder, are kept as they are. For these two, a
        // stored error comes first, then paused, then scanning.
        if (location.status != search::kLocationIndexed && location.status != search::kLocationNever) continue;
        // The last scan could not be stored (a full disk): the rows are those of the scan before it.
        if (location.last_error && *location.last_error != kFolderNotAvailable) {
            location.status = search::kLocationError;
            continue;
        }
        if (status.paused)
            location.status = search::kLocationPaused;
        else if (indexing)
            location.status = search::kLocationScanning;
    }
    status.indexing = indexing;
    // SQLite keeps recent commits in the "-wal" file until a checkpoint, so both count: 40 MB and
    // 4 MB give 44 MB.
    status.db_bytes = file_size_or_zero(index.path()) + file_size_or_zero(index.path().string() + "-wal");
    {
        auto locked = index.lock();
        auto select = locked->prepare("SELECT MAX(last_indexed_at) FROM locations");
        if (select) {
            auto row = select->step();
            // MAX over no stamps still yields one row, holding NULL. Without the null test, a
            // never indexed store would report time 0.
            if (row && *row && !select->column_is_null(0)) status.last_indexed_ms = select->column_int64(0);
        }
    }
    status.corruption_recovered = index.rebuilt();
    status.fts_available = index.fts_available();
    status.progress = service.last_progress().snapshot();
    return status;
}

void start_search_service(SearchService& service, EventSink& events) {
    // Attached before any work starts, so the first job's reports have a receiver. The sink is
    // held by pointer and must outlive its use by the service.
    service.attach_events(&events);
    apply_search_settings(service);
    const Settings settings = service.settings() ? service.settings()->snapshot() : default_settings();
    // Without any location the first job would scan nothing and only announce an empty reindex.
    if (settings.search.index_locations_enabled && !search::list_location_paths(*service.index()).empty()) {
        start_index_watcher(service);
        queue_index_job(service, IndexJob{});
    }
    // Started even when indexing is off, because its loop checks the setting on each tick.
    start_index_reconcile(service);
}

void publish_index_progress(SearchService& service, const IndexProgress& progress) {
    // Stored before it is sent, and even without a sink, so a status asked for later still shows
    // it.
    service.last_progress().replace(progress);
    if (EventSink* events = service.events()) emit_event(*events, kIndexProgressEvent, std::nullopt, progress);
}

void emit_index_updated(SearchService& service, std::string_view kind, core::json::Value extra) {
    EventSink* events = service.events();
    if (events == nullptr) return;
    // The document tree keeps its members in byte order, which is the alphabetical order asked for.
    core::json::Value payload = extra.is_object() ? std::move(extra) : core::json::Value::object();
    // Written after the extra members, so these two replace any of the same name. A watcher batch
    // gives "at", "kind" and "paths".
    payload["at"] = service.clock().now_epoch_ms();
    payload["kind"] = kind;
    events->emit({std::string(kIndexUpdatedEvent), std::nullopt, core::json::to_compact(payload)});
}

}  // namespace tervane::desktop
