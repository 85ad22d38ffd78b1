/*
 * Holds the search service's shutdown and the setup that brings stored index locations in line
 * with the settings. init_index_locations seeds the locations on a first start and reconciles them
 * through sync_index_locations on later ones, then sets up the gallery's default source. The
 * destructor and reconcile_wait share closing_ under reconcile_mutex_, which is how the reconcile
 * thread learns that it must end.
 */
#include "search/search_service.hpp"

#include <algorithm>
#include <filesystem>
#include <set>
#include <system_error>

#include "search/index_watcher.hpp"
#include "tervane/core/log.hpp"
#include "tervane/core/path_rules.hpp"
#include "tervane/search/gallery_sources.hpp"
#include "tervane/search/index_locations.hpp"
#include "tervane/search/index_schema.hpp"

namespace tervane::desktop {
namespace {

constexpr std::string_view kPicturesId = "pictures";
constexpr std::string_view kPicturesFolderName = "Pictures";

bool is_existing_folder(const std::string& path) {
    // The error_code overload does not throw for a path that cannot be read; such a path simply
    // counts as no folder.
    std::error_code ec;
    return std::filesystem::is_directory(path, ec);
}

}  // namespace

// Without a home folder there is no pictures folder worth showing: a bare relative name would be
// read against whatever the working folder is.
std::optional<std::string> pictures_folder(const core::Environment& environment) {
    auto home = core::home_folder(environment);
    if (!home) return std::nullopt;
    for (const auto& place : core::standard_locations(environment))
        if (place.id == kPicturesId && std::filesystem::path(place.path).is_absolute()) return place.path;
    return (std::filesystem::path(core::normalize_path_text(*home)) / kPicturesFolderName).string();
}

// Stops the watcher, then the reconcile thread, then the worker. closing_ is set under the mutex
// so that a waiter between its check and its sleep cannot miss the wake-up. The job's cancel flag
// is raised before the join so a running job can be told to stop. The joinable checks cover
// threads that never started, as joining one of those throws.
SearchService::~SearchService() {
    stop_index_watcher(*this);
    {
        std::lock_guard lock(reconcile_mutex_);
        closing_ = true;
    }
    reconcile_wake_.notify_all();
    if (reconcile_.joinable()) reconcile_.join();
    jobs_.close();
    if (const auto cancel = job_cancel_.snapshot()) cancel->store(true);
    if (worker_.joinable()) worker_.join();
}

// True when the interval ran out and the caller should go on, false once the service is closing.
// The predicate absorbs spurious wake-ups and answers at once if closing_ is already set.
bool SearchService::reconcile_wait(std::chrono::milliseconds interval) {
    std::unique_lock lock(reconcile_mutex_);
    return !reconcile_wake_.wait_for(lock, interval, [&] { return closing_; });
}

SearchSettingsSnapshot search_settings_snapshot(const Settings& settings) {
    // The values are matched by position, so their order has to follow the members of the snapshot
    // struct.
    const auto& search = settings.search;
    return {search.indexed_locations, search.exclusion_patterns, search.content_indexing,
            search.index_locations_enabled, search.battery_aware};
}

void log_index_open_outcome(const search::IndexStore& index) {
    if (index.rebuilt()) core::log_warn(kSearchServiceTarget, kIndexRebuiltWarning);
    if (const auto& error = index.unavailable())
        core::log_warn(kSearchServiceTarget, kIndexUnavailableWarning,
                       {core::log_display("error", core::error_debug_text(*error))});
}

std::vector<std::string> resolve_indexed_folders(const std::vector<std::string>& entries,
                                                 const core::Environment& environment) {
    std::vector<std::string> folders;
    for (const auto& entry : entries) {
        auto path = core::resolve_home_alias(entry, environment);
        if (!path.empty() && is_existing_folder(path)) folders.push_back(std::move(path));
    }
    return folders;
}

void sync_index_locations(SearchService& service, const std::vector<std::string>& entries,
                          const core::Environment& environment, const core::Clock& clock) {
    auto& index = *service.index();
    const auto folders = resolve_indexed_folders(entries, environment);
    // An entry whose folder is missing keeps its location: it reads offline and keeps its rows.
    std::set<std::string> wanted;
    // With entries A and B where B is missing on disk, and A, B and C stored, C is deleted, B
    // stays, and just A goes to the insert below.
    for (const auto& entry : entries)
        if (auto path = core::resolve_home_alias(entry, environment); !path.empty())
            wanted.insert(search::index_path_key(path));
    for (const auto& path : search::list_location_paths(index))
        if (!wanted.contains(search::index_path_key(path))) (void)search::delete_index_location(index, path);
    for (const auto& folder : folders) (void)search::insert_index_location(index, folder, clock);
}

void init_index_locations(SearchService& service, const Settings& settings, const core::Environment& environment,
                          const core::Clock& clock) {
    auto& index = *service.index();
    const auto& entries = settings.search.indexed_locations;
    std::optional<std::string> initialized;
    {
        // The lock covers just this read and is released before the calls below use the index. A
        // failed read leaves `initialized` empty, which counts as a first start.
        auto locked = index.lock();
        auto value = locked->query_text("SELECT value FROM meta WHERE key = ?1", search::kLocationsInitializedKey);
        if (value) initialized = std::move(value).value();
    }
    // On later starts an empty settings list skips the sync, which would otherwise delete each
    // stored location.
    if (initialized == "1") {
        if (!entries.empty()) sync_index_locations(service, entries, environment, clock);
    } else {
        for (const auto& folder : resolve_indexed_folders(entries, environment))
            (void)search::insert_index_location(index, folder, clock);
        // The marker is written after the inserts, so a start that ends in between takes this
        // branch again.
        auto locked = index.lock();
        (void)locked->run("INSERT OR REPLACE INTO meta (key, value) VALUES (?1, ?2)", search::kLocationsInitializedKey,
                          "1");
    }

    (void)search::gallery_sources_with_default(index, pictures_folder(environment), clock);
}

}  // namespace tervane::desktop
