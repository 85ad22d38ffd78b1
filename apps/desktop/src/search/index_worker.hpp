#pragma once
// Background indexing: the worker thread tervane-index takes jobs from the service's channel,
// merges what waits, scans each enabled location of the job, removes the rows of vanished files,
// stamps the location, and reports index-progress and index-updated.

#include <string_view>

#include "search/index_records.hpp"
#include "search/search_service.hpp"
#include "tervane/core/json.hpp"
#include "tervane/search/root_scan.hpp"

namespace tervane::desktop {

inline constexpr std::string_view kIndexWorkerThread = "tervane-index";
inline constexpr std::string_view kFolderNotAvailable = "Folder is not available.";

// Sends the job, starting the worker on the first one.
void queue_index_job(SearchService& service, IndexJob job);

// Runs one (merged) job on the calling thread: the worker's body for each job it takes.
void run_index_job(SearchService& service, const IndexJob& job);

// What the worker hands each location's scan.
search::RootScanOptions build_scan_options(const SearchService& service, const std::string& root,
                                           const std::string& location_path, const Settings& settings);

IndexStatus build_index_status(SearchService& service);

// The setup step's start: index events go to `events`, the settings are applied, with location
// indexing on and any location stored the watcher starts and the first full job is queued, and
// the reconcile thread starts.
void start_search_service(SearchService& service, EventSink& events);

// Keeps a copy as the last progress, then tells every window.
void publish_index_progress(SearchService& service, const IndexProgress& progress);

// {"at":…,"kind":…, …} with the keys in alphabetical order; nothing without an attached sink.
void emit_index_updated(SearchService& service, std::string_view kind, core::json::Value extra = core::json::Value());

}  // namespace tervane::desktop
