#pragma once
// The search service and its running searches as handlers take them, from the registry the
// search subsystem's installer fills.

#include "dispatch/injected.hpp"
#include "search/search_service.hpp"

namespace tervane::desktop {

TERVANE_INSTALLED(SearchService);
TERVANE_REACHES(SearchService, Reach::disk);  // index.db, and the folders it walks
// Only flags in memory: cancelling a search touches nothing outside the process.
TERVANE_INSTALLED(RunningSearches);

}  // namespace tervane::desktop
