/*
 * Changes the index tables and the worker's state on request, then answers a freshly built status.
 * Adding or removing a location first changes the table, then copies its paths to the settings and
 * restarts the watcher, so both work from the new list. Scanning is not done here: jobs are queued
 * for the worker, and a running one is stopped through a shared cancel flag.
 */
#include "search/index_commands.hpp"

#include <filesystem>
#include <system_error>

#include "search/index_watcher.hpp"
#include "search/index_worker.hpp"
#include "tervane/core/log.hpp"
#include "tervane/core/unicode_text.hpp"
#include "tervane/search/index_file_record.hpp"
#include "tervane/search/index_locations.hpp"

namespace tervane::desktop {
namespace {

// The error code overload keeps an unreadable path from throwing; it counts as no folder.
bool is_existing_folder(const std::string& path) {
    std::error_code ignored;
    return std::filesystem::is_directory(path, ignored);
}

// Without a settings store, location indexing counts as on.
bool location_indexing_on(const SearchService& service) {
    return !service.settings() || service.settings()->snapshot().search.index_locations_enabled;
}

void cancel_running_job(SearchService& service) {
    // No flag means there is no job to cancel.
    if (const auto cancel = service.job_cancel().snapshot()) cancel->store(true);
}

}  // namespace

IndexStatus get_index_status(SearchService& service) { return build_index_status(service); }

core::Result<IndexStatus> add_index_location(SearchService& service, const std::string& path) {
    const std::string trimmed(core::trim_blanks(path));
    if (trimmed.empty()) return core::fail(core::ErrorCode::InvalidInput, kFolderPathRequired);
    if (!is_existing_folder(trimmed))
        return core::fail(
            core::with_location(core::new_tervane_error(core::ErrorCode::NotFound, kFolderDoesNotExist), trimmed));
    // Stored paths are compared by key, so another spelling with the same key is refused as a
    // duplicate.
    const std::string key = search::index_path_key(trimmed);
    for (const auto& stored : search::list_location_paths(*service.index()))
        if (search::index_path_key(stored) == key)
            return core::fail(core::ErrorCode::InvalidInput, kFolderAlreadyIndexed);
    TRY_VOID(search::insert_index_location(*service.index(), trimmed, service.clock()));
    mirror_locations_to_settings(service);
    start_index_watcher(service);
    // While indexing is off or paused, the location is stored but no job is queued for it. The job
    // covers just the new folder.
    if (location_indexing_on(service) && !service.paused().load())
        queue_index_job(service, IndexJob{std::vector<std::string>{trimmed}, false});
    return build_index_status(service);
}

core::Result<IndexStatus> remove_index_location(SearchService& service, const std::string& path) {
    TRY_VOID(search::delete_index_location(*service.index(), path));
    mirror_locations_to_settings(service);
    start_index_watcher(service);
    emit_index_updated(service, "removed");
    return build_index_status(service);
}

core::Result<IndexStatus> set_index_location_enabled(SearchService& service, const std::string& path, bool enabled) {
    {
        // One lock spans the update and changes(), so the count belongs to this statement. The
        // block releases it before the calls below use the index again.
        auto locked = service.index()->lock();
        if (auto updated = locked->run("UPDATE locations SET enabled = ?1 WHERE path_key = ?2", enabled,
                                       search::index_path_key(path));
            !updated)
            return core::fail(search::index_db_error(updated.error()));
        // SQLite counts a matched row even if its value stays the same, so 0 means that no
        // location has this key.
        if (locked->changes() == 0) return core::fail(core::ErrorCode::NotFound, kLocationNotFound);
    }
    TRY(auto stored, search::read_location_status(*service.index(), path));
    if (!stored) return core::fail(core::ErrorCode::NotFound, kLocationNotFound);
    // Disabling only changes the flag; enabling also queues a scan of this location.
    if (enabled && location_indexing_on(service) && !service.paused().load())
        queue_index_job(service, IndexJob{std::vector<std::string>{path}, false});
    return build_index_status(service);
}

IndexStatus set_index_paused(SearchService& service, bool paused) {
    // The exchange tells a real change from a repeat: pausing twice cancels once, and resuming an
    // index that was not paused sends nothing.
    const bool was = service.paused().exchange(paused);
    if (paused && !was) cancel_running_job(service);
    // Resuming sends a full job only to a worker that exists; it does not start one.
    if (!paused && was && service.worker_started().load()) service.jobs().send(IndexJob{});
    return build_index_status(service);
}

IndexStatus rebuild_index(SearchService& service) {
    // No path list, so the job is not bound to single locations as the one for a new folder is.
    queue_index_job(service, IndexJob{std::nullopt, true});
    return build_index_status(service);
}

core::Result<IndexStatus> clear_index(SearchService& service) {
    // The running job is told to stop before the tables are emptied.
    cancel_running_job(service);
    TRY_VOID(search::clear_index_tables(*service.index()));
    // The progress of the earlier job goes with the rows it described.
    service.last_progress().replace(std::nullopt);
    emit_index_updated(service, "cleared");
    return build_index_status(service);
}

void mirror_locations_to_settings(SearchService& service) {
    if (!service.settings()) return;
    auto paths = search::list_location_paths(*service.index());
    Settings settings = service.settings()->snapshot();
    // Equal lists end here, which spares a settings write that would change nothing.
    if (settings.search.indexed_locations == paths) return;
    settings.search.indexed_locations = std::move(paths);
    // A failed write is only logged: the table has already changed, and the command that changed
    // it still succeeds. The applied snapshot is replaced only after a successful write, with what
    // was stored.
    if (auto stored = apply_settings_update(*service.settings(), std::move(settings)); !stored)
        core::log_warn(kSearchServiceTarget, "could not mirror indexed locations to settings",
                       {core::log_display("error", core::error_debug_text(stored.error()))});
    else
        service.applied_settings().replace(search_settings_snapshot(*stored));
}

}  // namespace tervane::desktop
