#include "tervane/search/search_ordering.hpp"

#include <algorithm>

#include "tervane/core/unicode_text.hpp"
#include "tervane/search/fold_text.hpp"

namespace tervane::search {
namespace {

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
    if (order == 0) order = three_way(fold_text(a.path), fold_text(b.path));
    return descending ? -order : order;
}

bool is_descending_sort(std::string_view sort_dir) { return core::equals_ascii_ignore_case(sort_dir, "desc"); }

void sort_search_items(std::vector<SearchItem>& rows, std::string_view sort_key, std::string_view sort_dir) {
    const bool descending = is_descending_sort(sort_dir);
    std::stable_sort(rows.begin(), rows.end(), [&](const SearchItem& a, const SearchItem& b) {
        return compare_search_items(a, b, sort_key, descending) < 0;
    });
}

}  // namespace tervane::search
