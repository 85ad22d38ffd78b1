#pragma once
// The recent searches of the search box. Each command answers the whole list after its change;
// none fails once its argument is read.

#include <string>
#include <vector>

#include "search/search_service.hpp"
#include "tervane/search/recent_searches.hpp"

namespace tervane::desktop {

std::vector<search::RecentSearch> list_recent_searches(SearchService& service);
// Records nothing while search.keepRecentSearches is off.
std::vector<search::RecentSearch> record_recent_search(SearchService& service, const std::string& query);
std::vector<search::RecentSearch> remove_recent_search(SearchService& service, const std::string& query);
std::vector<search::RecentSearch> clear_recent_searches(SearchService& service);

}  // namespace tervane::desktop
