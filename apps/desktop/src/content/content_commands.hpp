#pragma once
// The content commands over the per-path lookups.

#include <string>
#include <vector>

#include "content/content_lookups.hpp"

namespace tervane::desktop {

class SettingsStore;

// One member per given path that has a tag, named by the path as given, holding its tags in
// list order; the portable streams are read first while the setting asks for it. Written through
// the tag record's own fields, so each tag keeps its key order.
PathTags get_tags_for_paths(ContentStore& store, const SettingsStore& settings, const std::vector<std::string>& paths);

}  // namespace tervane::desktop
