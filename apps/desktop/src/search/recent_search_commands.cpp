/*
 * Each command edits or reads the index store's recent-search rows, and the three that change them
 * answer by reading the list back through list_recent_searches.
 */
#include "search/recent_search_commands.hpp"

namespace tervane::desktop {

std::vector<search::RecentSearch> list_recent_searches(SearchService& service) {
    return search::list_recent_search_rows(*service.index());
}

std::vector<search::RecentSearch> record_recent_search(SearchService& service, const std::string& query) {
    // A service without settings counts as keeping searches; with keeping off, the query is
    // dropped and the stored list still comes back.
    const bool keep = !service.settings() || service.settings()->snapshot().search.keep_recent_searches;
    if (keep) search::record_recent_search_row(*service.index(), query, service.clock());
    return list_recent_searches(service);
}

std::vector<search::RecentSearch> remove_recent_search(SearchService& service, const std::string& query) {
    search::remove_recent_search_row(*service.index(), query);
    return list_recent_searches(service);
}

std::vector<search::RecentSearch> clear_recent_searches(SearchService& service) {
    search::clear_recent_search_rows(*service.index());
    return list_recent_searches(service);
}

}  // namespace tervane::desktop
