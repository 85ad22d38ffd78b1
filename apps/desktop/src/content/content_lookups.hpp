#pragma once
// The tags, comments and folder customisations of many paths at once, in one pass per table.
// Every result is keyed by the path texts exactly as given; a path with nothing stored has no
// entry. Each reader takes the store's lock itself.

#include <map>
#include <string>
#include <vector>

#include "content/content_store.hpp"
#include "content/folder_customization.hpp"
#include "tervane/search/tag_entry.hpp"

namespace tervane::desktop {

using PathTags = std::map<std::string, std::vector<search::TagEntry>>;

// Tags by name lower-cased (stable), each id once, count 0. With `import_portable`, each path's
// tags stream is first taken into the store (under the lock, as the listing wants them at once).
PathTags tags_for_paths(ContentStore& store, const std::vector<std::string>& paths, bool import_portable);

// Of several paths sharing a key, the last one given receives the comment.
std::map<std::string, std::string> comments_for_paths(ContentStore& store, const std::vector<std::string>& paths);

std::map<std::string, FolderCustomization> folder_customizations_for_paths(ContentStore& store,
                                                                           const std::vector<std::string>& paths);

}  // namespace tervane::desktop
