#pragma once
// The search settings and the index kept in step: which jobs a settings change needs, the
// watcher switched with location indexing, and the periodic full job of tervane-index-reconcile.

#include <string_view>

#include "search/search_service.hpp"

namespace tervane::desktop {

inline constexpr std::string_view kIndexReconcileThread = "tervane-index-reconcile";

// Compares the current search settings with those last applied and acts on the difference: a
// changed list syncs the locations (and restarts the watcher, so a new folder is watched);
// changed patterns or content indexing rebuild; location indexing off stops the job and the
// watcher, on starts the watcher and queues a job.
void apply_search_settings(SearchService& service);

// Starts tervane-index-reconcile once: every reconcile interval, a full job while location
// indexing is on and the service is not paused.
void start_index_reconcile(SearchService& service);

}  // namespace tervane::desktop
