#pragma once
// The index's copy of each file's tag names and comment, rewritten in place when they change in
// the content store, with the file's full-text row rebuilt to match.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "tervane/search/index_store.hpp"

namespace tervane::search {

// One file's tags and comment; true when its row was rewritten and committed.
bool update_index_tags_comment(IndexStore& store, std::string_view path, const std::vector<std::string>& names,
                               std::string_view comment);

// Every row whose tags hold an element equal to `previous` (byte for byte) gets `next` in its
// place, at the same position; in one transaction. Answers the rows rewritten.
std::size_t rename_tag_in_rows(IndexStore& store, std::string_view previous, std::string_view next);

// The path of every indexed row.
std::vector<std::string> indexed_paths(IndexStore& store);

}  // namespace tervane::search
