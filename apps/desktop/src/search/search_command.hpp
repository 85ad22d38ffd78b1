#pragma once
// The search command: one request parsed, its folders split between the index and a live walk,
// the rows merged, ordered and paged; and the cancel that stops a running walk.

#include <functional>
#include <string>

#include "dispatch/command_context.hpp"
#include "dispatch/command_task.hpp"
#include "search/search_records.hpp"
#include "search/search_service.hpp"
#include "tervane/core/error.hpp"

namespace tervane::desktop {

inline constexpr std::string_view kSearchProgressEvent = "search-progress";
inline constexpr std::string_view kNoIndexedLocationsWarning =
    "No indexed locations are available; add a folder in Settings → Search.";

using SearchProgressHook = std::function<void(const SearchProgress&)>;

// The whole search on the calling thread; `progress` hears the live walk.
core::Result<SearchResponse> run_search(SearchService& service, const SearchRequest& request,
                                        const SearchProgressHook& progress);

// Runs the search on the blocking pool, reporting the walk as search-progress to every window.
CommandTask<core::Result<SearchResponse>> search_items(CommandContext& context, SearchService& service,
                                                       SearchRequest request);

// Sets the flag of the running search with exactly this id; false when none runs.
bool cancel_search(RunningSearches& running, const std::string& request_id);

// "[CODE] message (detail)", as a warning names a failed part of a search.
std::string error_display_text(const core::TervaneError& error);

}  // namespace tervane::desktop
