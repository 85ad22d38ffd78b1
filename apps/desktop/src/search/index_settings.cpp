/*
 * Acts on the difference between the current search settings and the snapshot last applied, and
 * runs a timer thread that asks for full jobs. Neither path scans anything itself: both hand jobs
 * to the worker through queue_index_job.
 */
#include "search/index_settings.hpp"

#include "dispatch/thread_spawner.hpp"
#include "search/index_watcher.hpp"
#include "search/index_worker.hpp"
#include "tervane/core/environment.hpp"

namespace tervane::desktop {
namespace {

void index_reconcile_loop(SearchService& service) {
    // The settings are read again on each tick, so switching indexing off or on needs no restart
    // of this thread.
    while (service.reconcile_wait(service.intervals().reconcile)) {
        const Settings settings = service.settings() ? service.settings()->snapshot() : default_settings();
        if (settings.search.index_locations_enabled && !service.paused().load()) queue_index_job(service, IndexJob{});
    }
}

}  // namespace

void apply_search_settings(SearchService& service) {
    if (!service.settings()) return;
    const auto next = search_settings_snapshot(service.settings()->snapshot());
    const auto previous = service.applied_settings().write(
        [&](std::optional<SearchSettingsSnapshot>& stored) { return std::exchange(stored, next); });
    // The first call finds no earlier snapshot and only records one; start_search_service then
    // starts the watcher and the first job itself.
    if (!previous || *previous == next) return;
    const bool locations_changed = previous->indexed_locations != next.indexed_locations;
    // Synced before the return below, so a list edited while indexing is off is still stored.
    if (locations_changed)
        sync_index_locations(service, next.indexed_locations, core::process_environment(), service.clock());
    const bool rebuild = previous->content_indexing != next.content_indexing ||
                         previous->exclusion_patterns != next.exclusion_patterns;
    if (!next.index_locations_enabled) {
        // The slot is null between jobs.
        if (const auto cancel = service.job_cancel().snapshot()) cancel->store(true);
        stop_index_watcher(service);
        return;
    }
    if (!previous->index_locations_enabled || locations_changed) start_index_watcher(service);
    if (!previous->index_locations_enabled || locations_changed || rebuild)
        queue_index_job(service, IndexJob{std::nullopt, rebuild});
}

void start_index_reconcile(SearchService& service) {
    if (service.reconcile_started().exchange(true)) return;
    if (auto thread = spawn_thread({}, kIndexReconcileThread, [&service] { index_reconcile_loop(service); }))
        service.reconcile_thread() = std::move(thread).value();
}

}  // namespace tervane::desktop
