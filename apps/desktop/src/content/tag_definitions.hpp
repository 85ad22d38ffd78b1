#pragma once
// The tag definitions and their four commands.

#include <optional>
#include <string>
#include <vector>

#include "content/content_store.hpp"
#include "tervane/search/tag_entry.hpp"

namespace tervane::desktop {

inline constexpr std::string_view kTagAlreadyExists = "A tag with that name already exists.";
inline constexpr std::string_view kTagNotFound = "The tag no longer exists.";

// Every tag with the number of items carrying it, by sort order, then name in ASCII case. Takes
// the lock itself; what cannot be read is left out.
std::vector<search::TagEntry> list_tags_with_counts(ContentStore& store);

core::Result<search::TagEntry> create_tag(ContentStore& store, const std::string& name, const std::string& color);
// An absent name or colour keeps the stored one. A rename (in any letter) goes on to the index.
core::Result<search::TagEntry> update_tag(ContentStore& store, const std::string& id,
                                          const std::optional<std::string>& name,
                                          const std::optional<std::string>& color);
// The tag and every assignment of it; the change log keeps its entries.
core::Result<void> delete_tag(ContentStore& store, const std::string& id);

}  // namespace tervane::desktop
