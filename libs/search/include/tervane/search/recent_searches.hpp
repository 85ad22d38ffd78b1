#pragma once
// The queries the user ran last, kept in index.db: one entry per query whatever its letter case
// and surrounding blanks, newest first, at most kRecentSearchLimit. Nothing here fails: a
// failed write is dropped and a failed read gives fewer rows.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tervane/core/clock.hpp"
#include "tervane/core/json_codec.hpp"
#include "tervane/search/index_store.hpp"

namespace tervane::search {

inline constexpr std::int64_t kRecentSearchLimit = 20;

struct RecentSearch {
    std::string query;
    std::int64_t searched_at_ms = 0;

    bool operator==(const RecentSearch&) const = default;
};

std::vector<RecentSearch> list_recent_search_rows(IndexStore& store);

// Stores the trimmed query (a blank one is ignored) with a stamp above every stored one, even
// when the clock went back, and drops what falls past the limit.
void record_recent_search_row(IndexStore& store, std::string_view query, const core::Clock& clock);

void remove_recent_search_row(IndexStore& store, std::string_view query);

void clear_recent_search_rows(IndexStore& store);

}  // namespace tervane::search

namespace tervane::core::json {

template <>
struct Fields<search::RecentSearch> {
    using T = search::RecentSearch;
    static constexpr std::string_view name = "RecentSearch";
    static constexpr auto list = std::tuple{
        field("query", &T::query, required),
        field("searchedAtMs", &T::searched_at_ms, required),
    };
};
extern template struct Codec<search::RecentSearch>;

}  // namespace tervane::core::json
