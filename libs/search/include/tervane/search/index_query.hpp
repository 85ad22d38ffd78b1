#pragma once
// Answers a search from the index: SQL narrows by full text, flags and scope; the evaluator
// decides every row; rows are ordered, paged and given snippets.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tervane/core/error.hpp"
#include "tervane/search/index_store.hpp"
#include "tervane/search/query.hpp"
#include "tervane/search/search_item.hpp"

namespace tervane::search {

// Matching rows held at most; more are not read.
inline constexpr std::size_t kMaxIndexMatches = 200000;

struct IndexQuery {
    const QueryNode* query = nullptr;  // null: every row in scope matches
    std::vector<ScopeRoot> scope_roots;
    bool all_indexed = false;  // ignore scope_roots
    bool include_hidden = false;
    bool include_system = false;
    std::string sort_key = "name";
    std::string sort_dir = "asc";
    std::uint64_t limit = 1;  // 0 counts as 1
    std::uint64_t offset = 0;
    std::int64_t now = 0;
    std::int32_t utc_offset = 0;
    // Keys of the locations whose rows may be answered (enabled and present); rows elsewhere are
    // left out before counting. Absent: every row may be answered.
    std::optional<std::vector<std::string>> location_keys;
};

struct IndexQueryResult {
    std::vector<SearchItem> items;
    std::uint64_t total = 0;  // matches before paging
};

core::Result<IndexQueryResult> run_index_query(IndexStore& store, const IndexQuery& request);

// Term, Phrase and Content texts reached through AND nodes only, in tree order.
std::vector<std::string> collect_fts_terms(const QueryNode& node);

// Non-blank Term, Phrase and Name texts and every Content text, reached through AND and OR.
std::vector<std::string> collect_highlight_terms(const QueryNode& node);

// About 180 characters of the text around the first term that occurs in it, with "…" where it
// was cut; nothing when no term occurs.
std::optional<std::string> build_snippet(std::string_view text, const std::vector<std::string>& terms);

// True when the key is `root` or lies below it; a root ending in "/" is its own prefix.
bool key_within(std::string_view key, std::string_view root);

// The keys below `key` as a range on an indexed key column, where LIKE would fold ASCII case and
// read "_" and "%": from `low`, the key and its separator (the root "/" as it is), up to, not
// including, `high`, whose last byte is raised by one ("0" follows "/" in byte order).
struct KeysBelow {
    std::string low;
    std::string high;
};
KeysBelow keys_below(std::string_view key);

}  // namespace tervane::search
