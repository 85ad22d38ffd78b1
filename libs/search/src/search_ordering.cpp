/*
 * Orders search items by a named key, with the folded path as tie-break. `compare_search_items`
 * compares two items directly, folding their texts on each call, while `search_item_order` folds
 * the texts once per row and sorts row numbers instead of the rows. `sort_search_items` then moves
 * the rows into that order. Both comparisons must agree on what each key means.
 */
#include "tervane/search/search_ordering.hpp"

#include <algorithm>

#include "tervane/core/unicode_text.hpp"
#include "tervane/search/fold_text.hpp"

namespace tervane::search {
namespace {

// Needs only `<` and gives -1, 0 or 1, so callers can negate it to reverse the order.
template <class T>
int three_way(const T& a, const T& b) {
    return a < b ? -1 : b < a ? 1 : 0;
}

std::string joined_tags(const SearchItem& item) {
    std::string out;
    for (const auto& tag : item.tags) {
        if (!out.empty()) out.push_back(',');
        out += tag;
    }
    return out;
}

// An unknown key falls through to the name. A missing time counts as 0, so it sorts first in
// ascending order among times after the epoch.
int compare_key(const SearchItem& a, const SearchItem& b, std::string_view key) {
    if (key == "size") return three_way(a.size, b.size);
    if (key == "kind") return three_way(a.kind, b.kind);
    if (key == "path") return three_way(fold_text(a.folder), fold_text(b.folder));
    if (key == "tags") return three_way(joined_tags(a), joined_tags(b));
    if (key == "created") return three_way(a.created_ms.value_or(0), b.created_ms.value_or(0));
    if (key == "modified") return three_way(a.modified_ms.value_or(0), b.modified_ms.value_or(0));
    return three_way(fold_text(a.name), fold_text(b.name));
}

}  // namespace

int compare_search_items(const SearchItem& a, const SearchItem& b, std::string_view sort_key, bool descending) {
    int order = compare_key(a, b, sort_key);
    // The tie-break is settled before the direction is applied, so descending order reverses the
    // paths too.
    if (order == 0) order = three_way(fold_text(a.path), fold_text(b.path));
    return descending ? -order : order;
}

bool is_descending_sort(std::string_view sort_dir) { return core::equals_ascii_ignore_case(sort_dir, "desc"); }

namespace {

// The folded texts that ordering reads, made once per row.
struct FoldedKeys {
    std::string key;   // the folded name or folder, when the sort key compares one
    std::string path;  // the folded path, for the tie-break
};

}  // namespace

// Must name the same keys as the branches of `compare_key`. A key added there but not here would
// be sorted by name in `search_item_order`.
bool orders_by_folded_name(std::string_view key) {
    return key != "size" && key != "kind" && key != "path" && key != "tags" && key != "created" && key != "modified";
}

// Returns row numbers, not rows. When `first` is below the row count, only that many leading
// positions are in final order; the others follow in no particular order. For 100 rows and `first`
// 20, positions 0 to 19 can be relied on.
std::vector<std::size_t> search_item_order(std::span<const SearchItem> rows, std::string_view sort_key,
                                           std::string_view sort_dir, std::size_t first) {
    const bool descending = is_descending_sort(sort_dir);
    const bool by_name = orders_by_folded_name(sort_key);
    std::vector<FoldedKeys> keys;
    keys.reserve(rows.size());
    for (const auto& row : rows)
        keys.push_back({by_name              ? fold_text(row.name)
                        : sort_key == "path" ? fold_text(row.folder)
                                             : std::string(),
                        fold_text(row.path)});
    std::vector<std::size_t> order(rows.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    // Rows that compare equal keep the order they came in, so only the first positions need sorting.
    const auto before = [&](std::size_t a, std::size_t b) {
        // Name and folder come from the texts folded above, as folding inside the comparison would
        // repeat for each pair. Other keys go to `compare_key`.
        int cmp = by_name || sort_key == "path" ? three_way(keys[a].key, keys[b].key)
                                                : compare_key(rows[a], rows[b], sort_key);
        if (cmp == 0) cmp = three_way(keys[a].path, keys[b].path);
        if (cmp != 0) return (descending ? -cmp : cmp) < 0;
        // The row number decides the last tie in both directions, since neither sort used below is
        // stable.
        return a < b;
    };
    if (first < order.size())
        std::partial_sort(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(first), order.end(), before);
    else
        std::sort(order.begin(), order.end(), before);
    return order;
}

void sort_search_items(std::vector<SearchItem>& rows, std::string_view sort_key, std::string_view sort_dir) {
    const auto order = search_item_order(rows, sort_key, sort_dir);
    std::vector<SearchItem> sorted;
    sorted.reserve(rows.size());
    // Each position occurs once in `order`, so no row is moved from twice.
    for (std::size_t position : order) sorted.push_back(std::move(rows[position]));
    rows = std::move(sorted);
}

}  // namespace tervane::search
