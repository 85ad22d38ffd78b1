#pragma once
// The ordering of result rows, shared by the index, the live walk and the search command.

#include <cstddef>
#include <limits>
#include <span>
#include <string_view>
#include <vector>

#include "tervane/search/search_item.hpp"

namespace tervane::search {

// <0, 0 or >0. Unknown keys (also "Name" or "Size": keys are exact) order by folded name; ties
// go to the folded path; descending reverses both.
int compare_search_items(const SearchItem& a, const SearchItem& b, std::string_view sort_key, bool descending);

// The key compares the folded names ("name" and every key without a meaning of its own).
bool orders_by_folded_name(std::string_view sort_key);

// "desc" in any ASCII case.
bool is_descending_sort(std::string_view sort_dir);

// The positions of the rows in the order of compare_search_items, stable; each row's texts are
// folded once, not once per comparison. Only the first `first` positions are put in order; the
// rest follow in no particular order.
std::vector<std::size_t> search_item_order(std::span<const SearchItem> rows, std::string_view sort_key,
                                           std::string_view sort_dir,
                                           std::size_t first = std::numeric_limits<std::size_t>::max());

// Descending exactly when `sort_dir` is "desc" in any ASCII case. Stable.
void sort_search_items(std::vector<SearchItem>& rows, std::string_view sort_key, std::string_view sort_dir);

}  // namespace tervane::search
